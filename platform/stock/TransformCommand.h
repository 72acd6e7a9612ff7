#pragma once

#include "framework/SelectionCommand.h"
#include "platform/document/notifications/SpreadRects.h"

class ArtboardNode;

/// Applies a matrix to each selected node, in its parent's space. An artboard is resized by changing its box, so that
/// its guides and margins keep their units.
class CORVANE_API TransformCommand : public SelectionCommandWithNodeInterfaces<TransformCommand>
{
    CORVANE_SERIALISABLE(TransformCommand)

    /// What the contents of a resized artboard do.
    enum class Children
    {
        Follow,
        StayInPlace,
    };

    explicit TransformCommand(Geometry::Transform const& transform = {},
                              Kernel::Counted<Selection const> selection = {}, Children children = Children::Follow)
        : SelectionCommandWithNodeInterfaces(std::move(selection)), m_transform(transform), m_children(children)
    {}

    /// Makes the text in frames scale as well.
    void SetIsFrameTextScale(bool scale) { m_scalesFrameText = scale; }

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Transform"); }

    void Undo() override;
    void Redo() override;
    void Notify(Kernel::NotificationList& notifications) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    /// How a node was placed. Undo puts this back, since the inverse matrix would leave rounding errors.
    struct Placement
    {
        Kernel::Counted<Node> node;
        Geometry::Transform transform;
        Geometry::Transform frameTextScale;
        Kernel::RectT<double> box; ///< Of an artboard.

        void Restore() const;

        static Kernel::ClassUID GetClassUID() { return "Plcm"_tag; }
        void Save(Kernel::OutSerialiser& out) const;
        bool Load(Kernel::InSerialiser const& in);
    };

    void PrepareUndo() override { m_placements.clear(); }
    void ReceiveNode(Kernel::NonCounted<Node> node) override;
    void Remember(Node& node);
    void Resize(ArtboardNode& artboard);

    Geometry::Transform m_transform;
    Children m_children;
    bool m_scalesFrameText = false;
    std::vector<Placement> m_placements;
    SpreadRects m_dirty;
    bool m_moved = false; ///< Since the last Notify.
};
