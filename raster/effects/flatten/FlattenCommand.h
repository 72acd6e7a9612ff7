#pragma once

#include "platform/document/RasterNode.h"
#include "platform/document/editing/StructureCommandHelper.h"
#include "platform/document/selection/ProxyStateManager.h"
#include "platform/document/selection/SelectionChange.h"

namespace Commands {

/// Replaces everything on the current spread by one raster layer that looks the same, and selects it. A spread that
/// cannot become a bitmap is left alone.
class CORVANE_API FlattenCommand : public DocumentCommand,
                                   public ProxyStateManager<StructureInterface>,
                                   public StructureCommandHelper
{
    CORVANE_SERIALISABLE(FlattenCommand)

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Flatten document"); }
    ProgressType GetProgressType() const override { return ProgressType::Fraction; }
    Kernel::Counted<DocumentCommand> Clone() const override { return Kernel::MakeCounted<FlattenCommand>(); }
    bool ShouldStackForUndo() const override { return m_flattenedNode; }

    void Do() override;
    void Undo() override;
    void Redo() override;
    void Notify(Kernel::NotificationList& notifications) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    Kernel::Counted<SpreadNode> GetFlatteningRoot() const;
    /// A layer that shows the spread, placed for it but not yet in it; null when there can be none.
    Kernel::Counted<RasterNode> Render(SpreadNode const& spread);
    void ReplaceChildren(SpreadNode& spread, std::vector<Kernel::Counted<Node>> const& children);

    SelectionChange m_selection;
    Kernel::Counted<RasterNode> m_flattenedNode;
    std::vector<Kernel::Counted<Node>> m_removedNodes;
};

} // namespace Commands
