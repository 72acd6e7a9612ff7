#pragma once

#include "platform/document/DocumentController.h"
#include "platform/document/RasterNode.h"
#include "platform/raster/Transfer.h"

#include <random>

/// The side of the square layer on which raster effects are measured.
inline constexpr int LayerSide = 4096;

/// Random samples of an 8-bit format, each from `lowest` to `highest`.
inline Kernel::Counted<Raster::DynamicBitmap> MakeRandomBitmap(Raster::Format format, int width, int height,
                                                               unsigned lowest, unsigned highest)
{
    Raster::DynamicBuffer buffer(width, height, format);
    std::minstd_rand random;
    for (std::byte& sample : buffer.GetBuffer())
        sample = static_cast<std::byte>(lowest + random() % (highest - lowest + 1));
    return ToBitmap(buffer);
}

inline Kernel::Counted<Raster::DynamicBitmap> MakeRandomBitmap(Raster::Format format, int side, unsigned lowest = 0,
                                                               unsigned highest = 255)
{
    return MakeRandomBitmap(format, side, side, lowest, highest);
}

/// The same RGBA8 pixels for every benchmark.
inline Raster::DynamicBitmap const& GetLayerPixels()
{
    static auto const pixels = MakeRandomBitmap(Raster::Format::RGBA8, LayerSide);
    return *pixels;
}

/// A document whose one layer is selected.
inline Kernel::Counted<DocumentController> MakeRasterDocument(Raster::DynamicBitmap const& pixels = GetLayerPixels())
{
    auto const layer = Kernel::MakeCounted<RasterNode>(pixels.Clone());
    auto controller = DocumentController::Create(layer->GetBaseBox());
    controller->GetCurrentSpread()->AddChildBack(NodeChildListType::Main, layer);
    controller->SetSelection(Selection::CreateWithSingleObject(layer));
    return controller;
}
