#pragma once

#include "platform/document/DocumentController.h"
#include "platform/document/RasterNode.h"
#include "raster/pipeline/ProcessRun.h"

namespace Commands {

/// The layer's pixels that an effect can reach: all of them, or those in the box of the pixel selection.
CORVANE_API Raster::PixelRect GetSelectedLayerRect(DocumentController const& controller,
                                                   MutableRasterInterface const& layer);

/// The layer's pixels that a run over the whole layer through the pixel selection can change: all of them when all or
/// nothing is selected, and under a mask those in the box of the selection with the rest of the mask's groups that the
/// box touches, since a group is blended as a whole. An effect that makes these pixels gives each what its run over
/// the whole layer would.
CORVANE_API Raster::PixelRect GetMaskedLayerRect(DocumentController const& controller,
                                                 MutableRasterInterface const& layer);

/// The document's pixel selection as the mask of a run into a layer: at the layer's depth, and placed in its pixels.
/// It owns what the run needs, so the selection may change meanwhile.
class CORVANE_API SelectionMask
{
public:
    SelectionMask(DocumentController const& controller, MutableRasterInterface const& layer);
    SelectionMask(SelectionMask const&) = delete;
    SelectionMask& operator=(SelectionMask const&) = delete;

    /// Null when all or nothing is selected; neither restricts an effect.
    Raster::BitmapMaskArgs const* GetArgs() const { return m_binding.bitmap ? &m_args : nullptr; }

private:
    Raster::BitmapMaskBinding m_binding;
    Raster::BitmapMaskArgs m_args{&m_binding};
};

} // namespace Commands
