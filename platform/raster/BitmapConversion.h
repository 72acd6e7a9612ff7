#pragma once

#include "platform/raster/DynamicBitmap.h"
#include "platform/raster/ICCManager.h"

namespace Raster {

/// Takes spans from one format and profile to another. A profile counts only for a format that is RGB.
class CORVANE_API SpanConverter
{
public:
    /// Throws FormatException for a bad profile.
    SpanConverter(Format from, ICCProfile const& fromProfile, Format to, ICCProfile const& toProfile);

    bool IsPlainCopy() const { return !m_transform && m_from.format == m_to.format; }
    /// As ConvertSpan.
    void Convert(ConstPixelSpan const& in, PixelSpan const& out, int count) const;

private:
    FormatInfo const& m_from;
    FormatInfo const& m_to;
    std::optional<ICCManager::ProfileTransform> m_transform; ///< Empty when the numbers mean the same on both sides.
};

/// A new bitmap that shows the source, whose RGB is in `profile`, in a document's format and profiles. Where neither
/// differs it shares the source's tiles. Throws for an alpha-only source, a bad profile or pixels that cannot be
/// loaded.
CORVANE_API Kernel::Counted<DynamicBitmap> ConvertFormatOrProfile(DynamicBitmap const& source,
                                                                  ICCProfile const& profile, Format format,
                                                                  ICCManager::ICCProfileSet const& profiles);

} // namespace Raster
