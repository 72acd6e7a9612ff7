#pragma once

#include "platform/raster/Format.h"
#include "platform/raster/KernelLanguage.h"

/// The platform's share of a kernel's text. Each getter gives a text that lives as long as the program, or null for a
/// language without texts.
namespace Raster {

/// The function that the per-pixel fragment defines for the device to launch.
inline constexpr char KernelEntryPoint[] = "ProcessPixels";

/// Address spaces, literals and colour functions. ExecuteKernel adds this one and the next to every kernel.
char const* GetDialectFragment(HardwareKernelLanguage language);
/// TransformPixelCenterToInt.
char const* GetPixelCentreFragment(HardwareKernelLanguage language);

/// `source_type`, `dest_type` and `mask_type`, with their accumulators and the functions on them.
CORVANE_API char const* GetSourceTraitsFragment(Format format, HardwareKernelLanguage language);
CORVANE_API char const* GetDestTraitsFragment(Format format, HardwareKernelLanguage language);
CORVANE_API char const* GetMaskTraitsFragment(Format format, HardwareKernelLanguage language);

/// Convert, between equal formats.
CORVANE_API char const* GetIdentityConversionFragment(HardwareKernelLanguage language);
/// A template for Convert between any: %1 is a Convert into `rgbauf_type`, %2 one out of it.
CORVANE_API char const* GetJointConversionFragment(HardwareKernelLanguage language);

/// Access to the device's copy of a bitmap or a buffer, at a position inside it: ReadSource, LocateDest and ReadMask.
CORVANE_API char const* GetSourceHardwareFragment(HardwareKernelLanguage language);
CORVANE_API char const* GetDestHardwareFragment(HardwareKernelLanguage language);
CORVANE_API char const* GetMaskHardwareFragment(HardwareKernelLanguage language);

/// What positions outside the source read.
enum class KernelEdge
{
    Zero,
    Safe,          ///< The nearest pixel of the edge.
    Repeat = Safe, ///< It clamps too, as on the CPU.
};

/// Extend, which reads the source at any position.
CORVANE_API char const* GetEdgeFragment(KernelEdge edge, HardwareKernelLanguage language);
/// Extend for a mask, which is zero outside.
CORVANE_API char const* GetMaskEdgeFragment(HardwareKernelLanguage language);

/// Blend, for any format, with the arithmetic of the CPU's NormalBlend.
CORVANE_API char const* GetBlendFragment(HardwareKernelLanguage language);

/// Whether a kernel's result depends on what the destination holds.
enum class DestinationUse
{
    Overwritten,
    Read,
    Masked, ///< Read, and blended with the result under a selection mask.
};

/// The pixels that a work group covers. Groups start on a multiple of it, left of the rectangle where need be.
inline constexpr int KernelGroupWidth = 64;

/// The entry point, which takes one pixel through all the other fragments.
CORVANE_API char const* GetPerPixelFragment(DestinationUse use, HardwareKernelLanguage language);

} // namespace Raster
