/*
 * Runs a pixel effect on each selected raster layer and records what it changed as tiles. Do
 * resets the records and counters, then starts the selection walk, which brings the layers to
 * ReceiveInterface. That takes a snapshot, calls DoEffect and appends to m_changes. Undo and Redo
 * work from m_changes alone.
 */
#include "platform/stock/RasterCommand.h"

#include "platform/document/DocumentController.h"
#include "platform/document/NodeProperties.h"
#include "platform/document/notifications/Notifications.h"
#include "platform/kernel/Properties.h"

CORVANE_REGISTER_BASE(RasterCommand, "@RCm"_tag);

void RasterCommand::Do()
{
    // A layer that is selected more than once is handled once: effects such as polar would otherwise apply again.
    std::unordered_set<MutableRasterInterface const*> layers;
    if (auto const selection = GetSelection()) {
        for (auto const& item : *selection) {
            if (auto const* const layer = CachedInterfaceCast<MutableRasterInterface>(item->GetSelectable()))
                layers.insert(layer);
        }
    }
    m_layerCount = layers.size();
    m_layersDone = 0;
    // Below any real fraction, so that a first report of 0 still gets through.
    m_reportedProgress = -1;
    m_changes.clear();
    try {
        SelectionCommand::Do();
    } catch (...) {
        m_snapshot = nullptr;
        m_visitedLayers.clear();
        // Puts back the layers finished before the exception; the one that failed has already been
        // put back by ReceiveInterface. Clearing m_changes afterwards leaves the command reporting
        // no changed layers.
        RestoreLayers();
        m_changes.clear();
        throw;
    }
    m_snapshot = nullptr;
    m_visitedLayers.clear();
}

void RasterCommand::ReceiveInterface(Kernel::NonCounted<MutableRasterInterface> layer)
{
    // The insertion fails for a layer already visited, which is how a repeated selection is
    // skipped.
    if (GetDirection() != Direction::Do || !m_visitedLayers.insert(layer).second)
        return;
    auto const bitmap = layer->GetMutableBitmap();
    // An effect area from 150 to 250 on a bitmap 200 wide is cut to 150 to 200, so no pixel
    // outside the bitmap is cloned or compared.
    auto const area = Raster::Intersection(GetEffectArea(*layer), bitmap->GetBounds());
    m_snapshot = area == bitmap->GetBounds() ? bitmap->Clone() : bitmap->CloneArea(area);
    // Compares the bitmap with the snapshot and undoes the difference, which also removes a
    // half-finished effect.
    auto const putBack = [&] { Raster::TileChanges(*m_snapshot, *bitmap, area).Undo(*bitmap); };
    try {
        auto const rect = DoEffect(layer);
        // An empty rectangle leaves no record to undo, so anything DoEffect did write is reverted
        // here.
        if (rect.IsEmpty())
            putBack();
        else
            m_changes.push_back({layer, rect, Raster::TileChanges(*m_snapshot, *bitmap, area)});
    } catch (...) {
        putBack();
        throw;
    }
    ++m_layersDone;
}

void RasterCommand::Undo()
{
    SetDirection(Direction::Undo);
    RestoreLayers();
}

void RasterCommand::RestoreLayers() const
{
    // Runs backwards, so the layer changed last is restored first.
    for (auto change = m_changes.rbegin(); change != m_changes.rend(); ++change)
        change->tiles.Undo(*change->layer->GetMutableBitmap());
}

void RasterCommand::Redo()
{
    SetDirection(Direction::Redo);
    for (LayerChange const& change : m_changes)
        change.tiles.Redo(*change.layer->GetMutableBitmap());
}

void RasterCommand::Notify(Kernel::NotificationList& notifications)
{
    if (!HasChangedLayers() || GetDirection() == Direction::Teardown)
        return;
    SpreadRects rects;
    for (LayerChange const& change : m_changes) {
        // The changed rectangle is in pixels of the layer and is transformed before being added
        // for the layer's node.
        rects.Add(change.layer->GetRasterNode(),
                  change.layer->GetRasterToDomainTransform().ApplyToBox(Raster::ToBox(change.rect)));
    }
    Append<InvalidateDocumentNotification>(notifications, GetDocumentController(), rects, GetSelection(), IsPreview());
    Append<NodesDataChangedNotification>(notifications, GetSelection(), GetDocumentController(), IsPreview());
}

void RasterCommand::Progress(float fraction, void* command)
{
    // A void pointer must be cast back to the type it was made from, here DocumentCommand, before
    // the step down to RasterCommand.
    auto& self = static_cast<RasterCommand&>(*static_cast<DocumentCommand*>(command));
    // With 4 layers, 1 of them done and the current one half way, this gives (1 + 0.5) / 4 =
    // 0.375.
    float const overall = (static_cast<float>(self.m_layersDone) + fraction) / static_cast<float>(self.m_layerCount);
    // Covers the comparison, the update and the report together, so concurrent calls cannot report
    // out of order. A late 0.3 after 0.375 is dropped.
    std::lock_guard const lock(self.m_progressLock);
    if (overall > self.m_reportedProgress) {
        self.m_reportedProgress = overall;
        DocumentCommand::Progress(overall, command);
    }
}

void RasterCommand::Save(Kernel::OutSerialiser& out) const
{
    SaveClassArrayProperty(out, "@Chg"_tag, m_changes);
    SelectionCommand::Save(out);
}

bool RasterCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    LoadClassArrayProperty(in, "@Chg"_tag, m_changes);
    // Undo, Redo and Notify dereference the layer of each change, so entries whose layer did not
    // load are removed.
    std::erase_if(m_changes, [](LayerChange const& change) { return !change.layer; });
    return SelectionCommand::Load(in, store, version);
}

void RasterCommand::LayerChange::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "Layr"_tag, layer);
    out.SaveType("Rect"_tag, rect);
    SaveClassProperty(out, "Tils"_tag, tiles);
}

bool RasterCommand::LayerChange::Load(Kernel::InSerialiser const& in)
{
    LoadNodeProperty(in, "Layr"_tag, layer, NodeKind::Content);
    in.LoadType("Rect"_tag, rect);
    LoadClassProperty(in, "Tils"_tag, tiles);
    return true;
}
