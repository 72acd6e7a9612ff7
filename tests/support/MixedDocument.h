#pragma once

#include "platform/document/DocumentController.h"
#include "platform/raster/DynamicBitmap.h"

// Nothing here needs the test framework: the fuzzer is built from it too.
namespace Testing {

/// A small document with something for every command to work on, and no history. Its spreads hold shapes, groups,
/// symbols with nested groups in their instances, box contents, text, artboards, and raster layers under a pixel
/// selection. Every call gives the same one.
Kernel::Counted<DocumentController> MakeMixedDocument();

/// Pixels that differ from their neighbours, and from those of another seed.
Kernel::Counted<Raster::DynamicBitmap> MakeSampleBitmap(Raster::Format format, int width, int height, int seed);

} // namespace Testing
