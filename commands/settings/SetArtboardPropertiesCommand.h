#pragma once

#include "framework/SelectionCommand.h"
#include "framework/SubCommands.h"
#include "platform/document/ArtboardNode.h"
#include "platform/document/artboards/SpatialAnchor.h"

#include <unordered_map>

namespace Commands {

struct ArtboardResize;

/// Changes the size, margins and drawing scale of the selected artboards. A new size pushes the others aside.
/// Only what a setter has been called for changes.
class CORVANE_API SetArtboardPropertiesCommand
    : public SelectionCommandWithSingleInterface<SetArtboardPropertiesCommand, ArtboardInterface>
{
    CORVANE_SERIALISABLE(SetArtboardPropertiesCommand)

    explicit SetArtboardPropertiesCommand(Kernel::Counted<Selection const> selection = {})
        : SelectionCommandWithSingleInterface(std::move(selection))
    {}

    void SetUseMargins(bool use);
    void SetMarginFill(Kernel::Counted<Renderer::FillDescriptor const> fill);
    /// Also sets whether margins are used: not, unless SetUseMargins says so.
    void SetMargins(Kernel::EdgeOffsetsT<double> const& margins);
    void SetDrawingScale(bool use, Kernel::Counted<DrawingScale const> scale);
    void SetDimensions(Kernel::SizeT<double> size);
    void SetAnchorType(SpatialAnchor anchor) { m_anchor = anchor; }

    Kernel::LocalisedString GetDescription() const override
    {
        return {"Set Artboard Properties", "Set Artboard Properties Command"};
    }

    void PostLoad(Kernel::NonCounted<DocumentController> controller) override;
    /// Refuses a size that would give an artboard a transform or a box that is not finite.
    bool ValidateUntrusted() override;
    void Do() override;
    void Undo() override;
    void Redo() override;
    void Notify(Kernel::NotificationList& notifications) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    /// The bits of the change mask. Stored commands hold these values.
    enum Change : std::uint64_t
    {
        Size = 0x30,
        MarginValues = 0x3c0,
        UseMargins = 0x4000,
        MarginFill = 0x2000000,
        Scale = 0x8000000,
    };

    /// What was done to one artboard.
    struct UndoData
    {
        Kernel::Counted<ArtboardProperties const> oldProperties; ///< Null for one that was only moved.
        SubCommands<> commands;
        Geometry::Transform contentTransform;
        Kernel::PointT<double> guideOffset;
        Kernel::PointT<double> guideScale; ///< 0 for none. It never occurs together with an offset.

        static Kernel::ClassUID GetClassUID() { return "abud"_tag; }
        void Save(Kernel::OutSerialiser& out) const;
        bool Load(Kernel::InSerialiser const& in);
    };

    bool Changes(std::uint64_t bits) const { return (m_changes & bits) != 0; }
    UndoData& GetRecord(ArtboardInterface& artboard);
    void ReceiveInterface(Kernel::NonCounted<ArtboardInterface> artboard) override;
    void ApplyProperties(ArtboardProperties const* source, ArtboardProperties& target) const;

    // In SetArtboardPropertiesTransforms.cpp.
    void PrepareTransforms();
    bool CanResize(Node const& node) const;
    bool HasLengths(Node const& node) const;
    bool StaysFinite(Node const& node) const;
    Geometry::Transform GetResizeTransform(Kernel::RectT<double> const& local) const;
    ArtboardResize PredictResize(Node const& node, bool resized) const;
    void Resize(ArtboardInterface& artboard, UndoData& record);
    void RunTransform(Kernel::Counted<DocumentCommand> command, UndoData& record) const;
    void TransformObjects(Node& node, UndoData const& record) const;
    void TransformGuides(ArtboardInterface& artboard, UndoData const& record) const;

    std::uint64_t m_changes = 0;
    std::vector<std::pair<Kernel::Counted<ArtboardInterface>, UndoData>> m_records;
    /// Where each artboard's record stands, while it counts as many as there are; rebuilt when it does not.
    std::unordered_map<ArtboardInterface const*, std::size_t> m_recordAt;
    Kernel::Counted<ArtboardProperties> m_newProperties = Kernel::MakeCounted<ArtboardProperties>();
    Kernel::SizeT<double> m_newSize;
    SpatialAnchor m_anchor = SpatialAnchor::TopLeft;
};

} // namespace Commands
