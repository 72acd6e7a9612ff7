#pragma once

#include "framework/SelectionCommand.h"
#include "platform/document/RasterNode.h"
#include "platform/document/notifications/SpreadRects.h"
#include "platform/raster/TileChanges.h"

namespace Commands {

/// Gives every selected raster layer the pixels of one bitmap. Effects write a layer's bitmap in place, so the command
/// and each layer have a clone of their own; clones share their tiles. A layer of the bitmap's size and format takes
/// only the tiles whose pixels differ, and the step keeps only those; another layer gets a clone, and the step keeps
/// its old bitmap.
class CORVANE_API ReplaceBitmapCommand : public SelectionCommandWithSingleInterface<ReplaceBitmapCommand, RasterNode>
{
    CORVANE_SERIALISABLE(ReplaceBitmapCommand)

    explicit ReplaceBitmapCommand(Kernel::Counted<Raster::DynamicBitmap const> const& bitmap,
                                  Kernel::Counted<Selection const> selection = {})
        : SelectionCommandWithSingleInterface(std::move(selection)), m_bitmap(bitmap ? bitmap->Clone() : nullptr)
    {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Replace bitmap"); }
    bool ShouldStackForMacro() const override { return false; }
    /// Only a command from outside must keep the size and format of every layer.
    bool ValidateUntrusted() override;
    void Deduplicate(Raster::BlockDeduplicationSupport& support, bool const* abort) override;
    void Notify(Kernel::NotificationList& notifications) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    ReplaceBitmapCommand() = default;

    /// What one layer went through.
    struct LayerChange
    {
        Kernel::Counted<Raster::DynamicBitmap> oldBitmap; ///< Only where the layer's size or format changed.
        Raster::TileChanges tiles;                        ///< Otherwise.

        static Kernel::ClassUID GetClassUID() { return "@RBC"_tag; }
        void Save(Kernel::OutSerialiser& out) const;
        bool Load(Kernel::InSerialiser const& in);
    };

    void PrepareUndo() override;
    void ReceiveInterface(Kernel::NonCounted<RasterNode> layer) override;
    void Replace(RasterNode& layer);
    void Restore(RasterNode& layer);
    void Reapply(RasterNode& layer);

    SpreadRects m_rects;
    std::vector<LayerChange> m_done;   ///< A stack: Do and Redo push, Undo pops.
    std::vector<LayerChange> m_undone; ///< What Undo popped, last first, so that Redo compares no pixels again.
    Kernel::Counted<Raster::DynamicBitmap> m_bitmap;
};

} // namespace Commands
