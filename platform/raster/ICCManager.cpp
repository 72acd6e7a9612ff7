/*
 * Converts RGB pixels between colour profiles, and single pixels between Lab and sRGB, with Little
 * CMS. Profiles are opened just long enough to make a transform, and shared pointers close both
 * kinds of handle. The Lab transforms are made once with the single instance, while each
 * ProfileTransform makes its own. RGB input is clamped before it is converted, and so is the RGB
 * that comes from Lab.
 */
#include "platform/raster/ICCManager.h"

#include "platform/kernel/Properties.h"
#include "platform/raster/PixelConversion.h"

#include <lcms2.h>

namespace Raster {
namespace {

using Handle = std::shared_ptr<void>;

constexpr std::string_view StandardProfileName = "sRGB IEC61966-2.1";

Handle OwnProfile(cmsHPROFILE profile)
{
    if (!profile)
        throw FormatException("The colour profile cannot be read");
    return {profile, cmsCloseProfile};
}

Handle Open(ICCProfile const& profile)
{
    auto const& data = profile.GetData();
    return OwnProfile(data.empty() ? cmsCreate_sRGBProfile()
                                   : cmsOpenProfileFromMem(data.data(), static_cast<cmsUInt32Number>(data.size())));
}

/// Both sides are floating point, which keeps Little CMS from approximating through a table.
Handle CreateTransform(Handle const& from, cmsUInt32Number fromLayout, Handle const& to, cmsUInt32Number toLayout)
{
    // Without its one-pixel cache a transform holds nothing that a conversion changes, so several
    // threads can share it. The result is null when a profile's colour space doesn't fit its
    // layout, as with a CMYK profile here.
    cmsHTRANSFORM const transform =
        cmsCreateTransform(from.get(), fromLayout, to.get(), toLayout, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
    if (!transform)
        throw FormatException("The colour profile is not one for RGB pixels");
    return {transform, cmsDeleteTransform};
}

void SaturateColour(RGBAF& pixel)
{
    pixel = {Saturate(pixel[0]), Saturate(pixel[1]), Saturate(pixel[2]), pixel[3]};
}

} // namespace

void ICCManager::ICCProfileSet::Save(Kernel::OutSerialiser& out) const
{
    SaveClassProperty(out, "RGBP"_tag, rgb);
}

bool ICCManager::ICCProfileSet::Load(Kernel::InSerialiser const& in)
{
    LoadClassProperty(in, "RGBP"_tag, rgb);
    return true;
}

ICCManager::ProfileTransform::ProfileTransform(ICCProfile const& from, ICCProfile const& to)
    : m_transform(CreateTransform(Open(from), TYPE_RGBA_FLT, Open(to), TYPE_RGBA_FLT))
{}

void ICCManager::ProfileTransform::Apply(PixelSpan const& rgba, int count) const
{
    FormatInfo const& format = GetFormatInfo(Format::RGBAUF);
    std::array<RGBAF, MaxSpanLength> pixels;
    auto* const bytes = reinterpret_cast<std::byte*>(pixels.data());
    Interleave(format, rgba, bytes, count);
    std::for_each_n(pixels.begin(), count, SaturateColour);
    // Little CMS skips the extra channel, so alpha survives because input and output are the same
    // memory. The converted colours are not clamped again.
    cmsDoTransform(m_transform.get(), bytes, bytes, count);
    Deinterleave(format, bytes, rgba, count);
}

ICCManager::ICCManager()
{
    Handle const rgb = Open({});
    // A null white point means D50.
    Handle const lab = OwnProfile(cmsCreateLab4Profile(nullptr));
    m_labToRGB = CreateTransform(lab, TYPE_Lab_DBL, rgb, TYPE_RGBA_FLT);
    m_rgbToLab = CreateTransform(rgb, TYPE_RGBA_FLT, lab, TYPE_Lab_DBL);
}

ICCManager const& ICCManager::GetInstance()
{
    // Pixels may still be converted on other threads while the process ends.
    static Kernel::Immortal<ICCManager const> instance;
    return *instance;
}

ICCProfile ICCManager::GetProfileForString(std::string_view name) const
{
    if (name != StandardProfileName)
        throw FormatException("No colour profile is called " + std::string(name));
    // A default profile has no data, which Open takes as sRGB.
    return {};
}

void ICCManager::DoLABA16ToRGBAFTransform(LABA16 const* in, RGBAF* out, int count) const
{
    for (int i = 0; i < count; ++i) {
        cmsCIELab lab;
        // Reads three words and leaves out alpha: 32896 / 257 - 128 gives an a or b of 0.
        cmsLabEncoded2Float(&lab, in[i].data());
        cmsDoTransform(m_labToRGB.get(), &lab, out[i].data(), 1);
        SaturateColour(out[i]);
    }
}

void ICCManager::DoRGBAFToLABA16Transform(RGBAF const* in, LABA16* out, int count) const
{
    for (int i = 0; i < count; ++i) {
        // A copy, as the input is const and the colour must be clamped first.
        RGBAF rgb = in[i];
        SaturateColour(rgb);
        cmsCIELab lab;
        cmsDoTransform(m_rgbToLab.get(), rgb.data(), &lab, 1);
        cmsFloat2LabEncoded(out[i].data(), &lab);
    }
}

} // namespace Raster
