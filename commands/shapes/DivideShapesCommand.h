#pragma once

#include "commands/shapes/DivideResults.h"
#include "commands/shapes/PlacedNodes.h"
#include "framework/OrderedSelectionCommand.h"
#include "platform/document/GroupNode.h"
#include "platform/document/notifications/SpreadRects.h"
#include "platform/document/selection/SelectionChange.h"

namespace Commands {

/// Cuts the selected shapes and text along all their intersections, and puts the pieces in their places.
class CORVANE_API DivideShapesCommand : public OrderedSelectionCommand<DivideShapesCommand>,
                                        public StructureCommandHelper,
                                        public Geometry::CurveIntersectionGraph::ProgressReporter
{
    CORVANE_SERIALISABLE(DivideShapesCommand)

    /// With `retainAll` the stretches of outline between the crossings become nodes too, as they do when no shape is
    /// filled.
    explicit DivideShapesCommand(bool retainAll, Kernel::Counted<Selection const> selection = {});

    static bool CanApplyTo(Kernel::Counted<Selection const> const& selection);

    Kernel::LocalisedString GetDescription() const override { return {"Divide shapes", "Divide shapes command name"}; }
    bool ShouldStackForUndo() const override { return m_valid; }
    bool ValidateUntrusted() override;

    ProgressType GetProgressType() const override { return ProgressType::Fraction; }
    int GetProgressInterval() const override { return ProgressInterval; }
    bool* GetProgressAbortPointer() const override { return &m_abort; }
    void Progress(float fraction) override;

    void Do() override;
    void Undo() override;
    void Redo() override;
    void Notify(Kernel::NotificationList& notifications) override;
    void Teardown() override { SetDirection(Direction::Teardown); }

    void Receive(Kernel::NonCounted<TextNode> text);
    void Receive(Kernel::NonCounted<CurvesNode> shape);
    void Receive(Kernel::NonCounted<LogicalNode> group);

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    static constexpr int ProgressInterval = 100;

    /// What Do gathers while it visits the selection.
    struct Visit
    {
        DivideInputs inputs;
        std::vector<Kernel::Counted<Node>> shapes;
        std::unordered_set<Node const*> shapeSet;
    };

    DivideShapesCommand() : DivideShapesCommand(false) {}

    GraphMaker GetGraphMaker() { return {&m_abort, this}; }
    /// Notes the shape for removal. False for one that takes no part of its own.
    bool Admit(Node& shape);
    void ReplaceShapes(std::vector<Kernel::Counted<Node>> shapes, std::vector<DividePiece> const& pieces);
    void Exchange(PlacedNodes const& leaving, PlacedNodes const& entering);

    Visit m_visit;
    SpreadRects m_rects;
    SelectionChange m_selections;
    PlacedNodes m_removed;
    PlacedNodes m_pieces;
    bool m_retainAll;
    bool m_valid = true;
    mutable bool m_abort = false;
};

} // namespace Commands
