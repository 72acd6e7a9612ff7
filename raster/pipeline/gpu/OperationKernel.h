#pragma once

#include "raster/pipeline/gpu/ChainedTransform.h"

#include <cstddef>
#include <optional>
#include <span>

namespace Raster {

/// What is particular to an operation in its kernel. As it stands it is a copy, converting if the formats differ.
struct OperationKernel
{
    /// A static text of Process, which makes the result from the sampled pixel.
    char const* process = nullptr;
    /// What Process finds at `process_params`.
    std::vector<float> processParams;

    /// For a distortion: the way into the full-size source. Pixels are then supersampled, and the edges repeat.
    std::optional<ChainedTransform> distortion;

    /// For a run without a source: the one pixel that is read everywhere, in the destination's format, with its
    /// samples side by side.
    std::span<std::byte const> sourcePixel;
    /// For a run that sets every byte of its destination to the same value.
    std::optional<std::byte> fillByte;
};

} // namespace Raster
