#pragma once

#include "platform/kernel/Immortal.h"

#include "platform/raster/ICCProfile.h"
#include "platform/raster/PixelSpan.h"

namespace Raster {

/// Red, green, blue and alpha, with 1 as full.
using RGBAF = std::array<float, 4>;
/// Lightness, a, b and alpha. Lab is relative to D50; 65535 is a lightness of 100, and 32896 an a or b of 0.
using LABA16 = std::array<std::uint16_t, 4>;

/// Colour management. All of it is safe from several threads at once.
class CORVANE_API ICCManager
{
public:
    /// The profiles of a document. Grey, CMYK and Lab pixels need none, as they are defined from sRGB.
    struct CORVANE_API ICCProfileSet
    {
        ICCProfile rgb;

        bool operator==(ICCProfileSet const&) const = default;

        static Kernel::ClassUID GetClassUID() { return "@ICS"_tag; }
        void Save(Kernel::OutSerialiser& out) const;
        bool Load(Kernel::InSerialiser const& in);
    };

    /// Takes decoded pixels from one profile to another.
    class CORVANE_API ProfileTransform
    {
    public:
        /// Throws FormatException for data that is not an RGB profile.
        ProfileTransform(ICCProfile const& from, ICCProfile const& to);

        /// In place, on at most MaxSpanLength pixels. Alpha is untouched.
        void Apply(PixelSpan const& rgba, int count) const;

    private:
        std::shared_ptr<void> m_transform;
    };

    static ICCManager const& GetInstance();

    /// Knows "sRGB IEC61966-2.1", and throws FormatException for any other name.
    ICCProfile GetProfileForString(std::string_view name) const;

    /// Between Lab and sRGB, which is clamped to [0, 1]. The output's alpha is untouched.
    void DoLABA16ToRGBAFTransform(LABA16 const* in, RGBAF* out, int count) const;
    void DoRGBAFToLABA16Transform(RGBAF const* in, LABA16* out, int count) const;

private:
    friend class Kernel::Immortal<ICCManager const>;

    ICCManager();

    std::shared_ptr<void> m_labToRGB;
    std::shared_ptr<void> m_rgbToLab;
};

} // namespace Raster
