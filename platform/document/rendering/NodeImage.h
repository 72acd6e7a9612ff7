#pragma once

#include "platform/document/Node.h"
#include "platform/raster/ICCManager.h"

/// A PNG file in sRGB of the node and its children, at one pixel to the unit unless that would be
/// too large for a book. Empty for a node without an area.
Kernel::Bytes DrawNodeAsPng(Node const& node, Raster::ICCManager::ICCProfileSet const& profiles);
