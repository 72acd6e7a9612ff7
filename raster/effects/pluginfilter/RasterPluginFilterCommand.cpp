#include "raster/effects/pluginfilter/RasterPluginFilterCommand.h"

#include "raster/effects/ApplyRasterEffect.h"
#include "raster/effects/SelectionMask.h"
#include "raster/pipeline/driver/ProcessEntry.h"

namespace Commands {
namespace {

using Raster::PixelRect;

/// Plug-ins get the same pieces whatever the format.
constexpr int TileSide = 256;

/// The rectangle comes from the plug-in, so it may be inverted or wider than an int can say.
bool FitsBuffer(PixelRect const& rect)
{
    auto const box = Raster::ToBox(rect);
    return std::min(box.Width(), box.Height()) >= 0 &&
           std::max(box.Width(), box.Height()) <= Raster::DynamicBuffer::MaxDimension;
}

/// The whole pieces of the bitmap that the area touches: the same as when the area is all of it.
std::vector<PixelRect> CutPieces(Raster::DynamicBitmap const& bitmap, PixelRect const& area)
{
    auto const gridded =
        Raster::Intersection(PixelRect{area.left - area.left % TileSide, area.top - area.top % TileSide,
                                       area.right + (TileSide - area.right % TileSide) % TileSide,
                                       area.bottom + (TileSide - area.bottom % TileSide) % TileSide},
                             bitmap.GetBounds());
    return area.IsEmpty() ? std::vector<PixelRect>() : Raster::CutOnGrid(gridded, TileSide, TileSide);
}

/// One pass of a plug-in over one bitmap. Input always comes from the untouched source, so that a margin never holds
/// pixels that are already filtered.
class PluginTileRun
{
public:
    /// Only the pieces that the area touches are made.
    PluginTileRun(Kernel::Counted<Raster::RasterFilterPlugin> const& plugin, Raster::DynamicBitmap const& source,
                  PixelRect const& area, void* progressData)
        : m_session(plugin), m_parallel(plugin->SupportsParallelTiles()), m_source(source),
          m_progressData(progressData), m_tiles(CutPieces(source, area))
    {}

    /// Null when any part of the work fails.
    Kernel::Counted<Raster::DynamicBitmap const> Filter()
    {
        if (!m_session.Configure(m_source.GetFormat(), m_source.GetWidth(), m_source.GetHeight()))
            return nullptr;
        m_result->Create(m_source.GetWidth(), m_source.GetHeight(), m_source.GetFormat());
        auto const runTile = [this](unsigned long long index) {
            if (!m_failed && !FilterPluginTile(m_tiles[index]))
                m_failed = true;
        };
        Kernel::Dispatch::DispatchParallelFor(m_tiles.size(), runTile, m_parallel ? Kernel::Dispatch::AllThreads : 1);
        return m_failed ? nullptr : m_result;
    }

private:
    bool FilterPluginTile(PixelRect const& rect)
    {
        auto const needed = m_session.MeasureRequiredInput(rect);
        if (!FitsBuffer(needed))
            return false;

        Raster::DynamicBuffer input(needed.Width(), needed.Height(), m_source.GetFormat());
        auto const place = Raster::ToBox(needed);
        if (!ProcessIntoBuffer(Raster::Copy(), input, m_source, {place.left, place.top}))
            return false;
        input.SyncHostCache();

        Raster::DynamicBuffer output(rect.Width(), rect.Height(), m_source.GetFormat());
        if (!m_session.FilterOutput(needed, rect, input.GetBuffer().data(), output.GetBuffer().data()))
            return false;
        WriteBack(output, rect);
        return true;
    }

    void WriteBack(Raster::DynamicBuffer const& output, PixelRect const& rect)
    {
        std::lock_guard const lock(m_lock);
        Raster::ProcessRequest request{&rect};
        auto const place = Raster::ToBox(rect);
        ProcessEntry(Raster::Copy(), *m_result, output, request, {-place.left, -place.top});
        RasterCommand::Progress(static_cast<float>(++m_finished) / static_cast<float>(m_tiles.size()), m_progressData);
    }

    Raster::RasterFilterPlugin::Session m_session;
    bool const m_parallel;
    Raster::DynamicBitmap const& m_source;
    void* const m_progressData;
    std::vector<PixelRect> const m_tiles;
    std::atomic<bool> m_failed{false};

    Kernel::CriticalSection m_lock; ///< Guards the members below.
    Kernel::Counted<Raster::DynamicBitmap> m_result = Kernel::MakeCounted<Raster::DynamicBitmap>();
    int m_finished = 0;
};

} // namespace

Kernel::LocalisedString RasterPluginFilterCommand::GetDescription() const
{
    return Kernel::LocalisedString::CreateFakeFromString(m_plugin ? m_plugin->GetDisplayName() : Kernel::String());
}

Kernel::Counted<DocumentCommand> RasterPluginFilterCommand::Clone() const
{
    return Kernel::MakeCounted<RasterPluginFilterCommand>(m_plugin);
}

PixelRect RasterPluginFilterCommand::GetEffectArea(MutableRasterInterface const& layer) const
{
    // The pieces that the selection touches, and what the plug-in reads to make them.
    auto const written = GetMaskedLayerRect(*GetDocumentController(), layer);
    auto const bitmap = layer.GetBitmap();
    Raster::RasterFilterPlugin::Session session(m_plugin);
    if (!m_plugin || !session.Configure(bitmap->GetFormat(), bitmap->GetWidth(), bitmap->GetHeight()))
        return written;
    auto area = written;
    for (auto const& piece : CutPieces(*bitmap, written)) {
        auto const needed = session.MeasureRequiredInput(piece);
        // The run gives up such a piece.
        if (!FitsBuffer(needed))
            return written;
        area = Kernel::UniteAreas(area, Raster::Intersection(needed, bitmap->GetBounds()));
    }
    return area;
}

PixelRect RasterPluginFilterCommand::DoEffect(Kernel::NonCounted<MutableRasterInterface> layer)
{
    if (!m_plugin)
        return {};
    auto const controller = GetDocumentController();
    auto const rect = GetMaskedLayerRect(*controller, *layer);

    DomainWriterUnlockSession unlock(controller);
    auto const filtered = PluginTileRun(m_plugin, GetSnapshot(), rect, GetProgressData()).Filter();
    unlock.Acquire();
    if (!filtered)
        return {};

    Raster::ProcessRequest request{&rect};
    ApplyRasterEffect(Raster::Copy(), *controller, *filtered, *layer, request);
    // Under any selection, also one that misses the layer, the whole bitmap counts as filtered.
    return filtered->GetBounds();
}

} // namespace Commands
