#pragma once

#include "framework/SelectionCommand.h"
#include "platform/document/RasterNode.h"
#include "platform/document/SpreadRects.h"

namespace Commands {

/// Gives every selected raster layer the pixels of one bitmap. Effects write a layer's bitmap in place, so the command
/// and each layer have a clone of their own; clones share their tiles.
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

    void PrepareUndo() override;
    void ReceiveInterface(Kernel::NonCounted<RasterNode> layer) override;
    void Replace(RasterNode& layer);
    void Restore(RasterNode& layer);

    SpreadRects m_rects;
    std::vector<Kernel::Counted<Raster::DynamicBitmap>> m_oldBitmaps; ///< A stack: Do and Redo push, Undo pops.
    Kernel::Counted<Raster::DynamicBitmap> m_bitmap;
};

} // namespace Commands
