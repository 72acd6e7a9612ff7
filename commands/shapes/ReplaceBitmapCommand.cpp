#include "commands/shapes/ReplaceBitmapCommand.h"

#include "platform/document/DocumentController.h"
#include "platform/document/notifications/Notifications.h"
#include "platform/kernel/Abortable.h"
#include "platform/kernel/Dispatch.h"
#include "platform/kernel/Properties.h"
#include "platform/kernel/Rollback.h"

namespace Commands {

bool ReplaceBitmapCommand::ValidateUntrusted()
{
    if (!SelectionCommand::ValidateUntrusted())
        return false;
    auto const fits = [this](Node const* node) {
        auto const* const layer = CachedInterfaceCast<RasterNode>(node);
        return !layer || layer->GetBitmap()->HasLayoutOf(*m_bitmap);
    };
    return (m_bitmap && std::ranges::all_of(GetSelection()->GetNodes(), fits)) || Refuse(Refusal::BitmapMismatch);
}

void ReplaceBitmapCommand::Deduplicate(Raster::BlockDeduplicationSupport& support, bool const* abort)
{
    for (auto const* changes : {&m_done, &m_undone}) {
        for (auto const& change : *changes) {
            if (Kernel::IsAborted(abort))
                return;
            if (change.oldBitmap)
                change.oldBitmap->Deduplicate(support, abort);
        }
    }
    if (m_bitmap)
        m_bitmap->Deduplicate(support, abort);
}

void ReplaceBitmapCommand::PrepareUndo()
{
    m_rects.clear();
    m_done.clear();
    m_undone.clear();
}

void ReplaceBitmapCommand::ReceiveInterface(Kernel::NonCounted<RasterNode> layer)
{
    if (!m_bitmap)
        return;
    if (GetDirection() == Direction::Do) {
        m_rects.AddVisibleBox(*layer);
        Replace(*layer);
        m_rects.AddVisibleBox(*layer);
    } else if (GetDirection() == Direction::Undo) {
        Restore(*layer);
    } else if (GetDirection() == Direction::Redo) {
        Reapply(*layer);
    }
}

void ReplaceBitmapCommand::Replace(RasterNode& layer)
{
    // The stacks are the step's record: a step that fails part-way must find them as they were.
    Kernel::Rollback::Keep(this, m_done);
    auto const bitmap = layer.GetMutableBitmap();
    bitmap->ForceDelayLoad();
    m_bitmap->ForceDelayLoad();
    // Tiles alone would keep the layer's mipmap mode, which the file stores, in place of the replacement's.
    if (!bitmap->HasLayoutOf(*m_bitmap) || bitmap->GetMipmapMode() != m_bitmap->GetMipmapMode() ||
        bitmap->IsPendingDelayLoad() || m_bitmap->IsPendingDelayLoad()) {
        m_done.push_back({bitmap, {}});
        layer.SetBitmap(m_bitmap->Clone());
        return;
    }
    // A tile takes the new storage only where its pixels differ, so that the rest stay shared with what the history
    // keeps already.
    bitmap->SyncHostCache();
    m_bitmap->SyncHostCache();
    auto const after = bitmap->Clone();
    auto const tiles = after->GetTiles();
    auto const replacement = std::as_const(*m_bitmap).GetTiles();
    // A bitmap made apart shares no tile, so each is compared, on every core.
    Kernel::Dispatch::DispatchParallelFor(
        tiles.size(), [&](unsigned long long index) { tiles[index].Rewrite(replacement[index].ShareStorage()); });
    bool const first = m_done.empty();
    m_done.push_back({nullptr, Raster::TileChanges(*bitmap, *after)});
    m_done.back().tiles.Redo(*bitmap);
    // The same pixels, in the storage that the first layer shares, so that saving the step does not store them twice.
    // Only the first: a later layer would make them depend on the order of the layers, and a layer that replaces them
    // again leaves them as they are.
    if (first)
        Kernel::Rollback::Assign(this, m_bitmap, after->Clone());
}

void ReplaceBitmapCommand::Restore(RasterNode& layer)
{
    if (m_done.empty())
        return;
    Kernel::Rollback::Keep(this, m_done);
    Kernel::Rollback::Keep(this, m_undone);
    auto const& change = m_done.back();
    // A clone, as Do and Redo give: the undo of an earlier step writes the layer's bitmap in place, and the redo of a
    // step before that may give the layer another bitmap, so the kept one would lose what the redo that follows puts
    // back.
    if (change.oldBitmap)
        layer.SetBitmap(change.oldBitmap->Clone());
    else
        change.tiles.Undo(*layer.GetMutableBitmap());
    m_undone.push_back(std::move(m_done.back()));
    m_done.pop_back();
}

void ReplaceBitmapCommand::Reapply(RasterNode& layer)
{
    // A stored step that was undone before it kept what Undo popped finds the tiles again.
    if (m_undone.empty()) {
        Replace(layer);
        return;
    }
    Kernel::Rollback::Keep(this, m_done);
    Kernel::Rollback::Keep(this, m_undone);
    auto const& change = m_undone.back();
    if (change.oldBitmap)
        layer.SetBitmap(m_bitmap->Clone());
    else
        change.tiles.Redo(*layer.GetMutableBitmap());
    m_done.push_back(std::move(m_undone.back()));
    m_undone.pop_back();
}

void ReplaceBitmapCommand::Notify(Kernel::NotificationList& notifications)
{
    auto const controller = GetDocumentController();
    Append<InvalidateDocumentNotification>(notifications, controller, m_rects, GetSelection(), IsPreview());
    Append<NodesDataChangedNotification>(notifications, GetSelection(), controller, IsPreview());
}

void ReplaceBitmapCommand::Save(Kernel::OutSerialiser& out) const
{
    SaveClassProperty(out, "InvA"_tag, m_rects); // Stored histories use this tag, not "IRec".
    SaveObjectProperty(out, "Bitm"_tag, m_bitmap);
    SaveClassArrayProperty(out, "Done"_tag, m_done);
    SaveClassArrayProperty(out, "Undn"_tag, m_undone);
    SelectionCommand::Save(out);
}

bool ReplaceBitmapCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    LoadClassProperty(in, "InvA"_tag, m_rects);
    LoadObjectProperty(in, "Bitm"_tag, m_bitmap);
    // Earlier files keep the whole old bitmap of every layer.
    std::vector<Kernel::Counted<Raster::DynamicBitmap>> oldBitmaps;
    LoadObjectArrayProperty(in, "OldB"_tag, oldBitmaps);
    for (auto& bitmap : oldBitmaps)
        m_done.push_back({std::move(bitmap), {}});
    LoadClassArrayProperty(in, "Done"_tag, m_done);
    LoadClassArrayProperty(in, "Undn"_tag, m_undone);
    auto const detach = [&](Kernel::Counted<Raster::DynamicBitmap>& bitmap) {
        if (bitmap && in.IsExisting(bitmap))
            bitmap = bitmap->Clone();
    };
    detach(m_bitmap);
    for (auto* changes : {&m_done, &m_undone})
        std::ranges::for_each(*changes, detach, &LayerChange::oldBitmap);
    return SelectionCommand::Load(in, store, version);
}

void ReplaceBitmapCommand::LayerChange::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "OldB"_tag, oldBitmap);
    SaveClassProperty(out, "Tils"_tag, tiles);
}

bool ReplaceBitmapCommand::LayerChange::Load(Kernel::InSerialiser const& in)
{
    LoadObjectProperty(in, "OldB"_tag, oldBitmap);
    LoadClassProperty(in, "Tils"_tag, tiles);
    return true;
}

} // namespace Commands
