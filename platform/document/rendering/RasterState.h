#pragma once

#include "platform/document/SelectionRasterNode.h"
#include "platform/raster/ICCManager.h"

/// What a document as a whole says about pixels.
struct CORVANE_API RasterState
{
    /// Of new layers.
    Raster::Format format = Raster::Format::RGBA8;
    Raster::ICCManager::ICCProfileSet profiles;
    /// The channels that effects may write.
    int channelMask = Raster::AllChannels;
    /// Never null.
    Kernel::Counted<SelectionRasterNode const> selection = Kernel::MakeCounted<SelectionRasterNode>();

    static Kernel::ClassUID GetClassUID() { return "@RSt"_tag; }
    void Save(Kernel::OutSerialiser& out) const;
    bool Load(Kernel::InSerialiser const& in);
};
