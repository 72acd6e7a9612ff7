#include "commands/shapes/ReplaceBitmapCommand.h"

#include "platform/document/DocumentController.h"
#include "platform/document/Notifications.h"
#include "platform/kernel/Abortable.h"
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
    for (auto const& old : m_oldBitmaps) {
        if (Kernel::IsAborted(abort))
            return;
        if (old)
            old->Deduplicate(support, abort);
    }
    if (m_bitmap)
        m_bitmap->Deduplicate(support, abort);
}

void ReplaceBitmapCommand::PrepareUndo()
{
    m_rects.clear();
    m_oldBitmaps.clear();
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
        Replace(*layer);
    }
}

void ReplaceBitmapCommand::Replace(RasterNode& layer)
{
    // The stack is the step's record: a step that fails part-way must find it as it was.
    Kernel::Rollback::Keep(this, m_oldBitmaps);
    m_oldBitmaps.push_back(layer.GetMutableBitmap());
    layer.SetBitmap(m_bitmap->Clone());
}

void ReplaceBitmapCommand::Restore(RasterNode& layer)
{
    if (m_oldBitmaps.empty())
        return;
    Kernel::Rollback::Keep(this, m_oldBitmaps);
    if (m_oldBitmaps.back())
        layer.SetBitmap(m_oldBitmaps.back());
    m_oldBitmaps.pop_back();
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
    SaveObjectArrayProperty(out, "OldB"_tag, m_oldBitmaps);
    SelectionCommand::Save(out);
}

bool ReplaceBitmapCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    LoadClassProperty(in, "InvA"_tag, m_rects);
    LoadObjectProperty(in, "Bitm"_tag, m_bitmap);
    LoadObjectArrayProperty(in, "OldB"_tag, m_oldBitmaps);
    auto const detach = [&](Kernel::Counted<Raster::DynamicBitmap>& bitmap) {
        if (bitmap && in.IsExisting(bitmap))
            bitmap = bitmap->Clone();
    };
    detach(m_bitmap);
    std::ranges::for_each(m_oldBitmaps, detach);
    return SelectionCommand::Load(in, store, version);
}

} // namespace Commands
