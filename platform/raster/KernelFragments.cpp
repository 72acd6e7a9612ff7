#include "platform/raster/KernelFragments.h"

#include "platform/kernel/String.h"
#include "platform/raster/DevicePixels.h"

namespace Raster {
namespace {

using Language = HardwareKernelLanguage;

// Local structures name their pointers `constant`, so the pixels must lie there.
constexpr char StructsDialect[] = R"(
#define constant_address_space __constant
)";

// Constant memory is too small for pictures. A plain inline function has no body to link to where it is not inlined.
constexpr char MacrosDialect[] = R"(
#define constant_address_space const __global
#undef inline
#define inline static inline
)";

// Lab is relative to D50, in ICC's encoding, and the matrices are sRGB's adapted to it: all as in ICCManager.
constexpr char CommonDialect[] = R"(
#pragma OPENCL FP_CONTRACT OFF
#define params_address_space __constant
#define device_address_space __global
#define float2_literal(x, y) ((float2)((float)(x), (float)(y)))
#define uint2_literal(x) ((uint2)(x))
#define ushort2_literal(x, y) ((ushort2)((ushort)(x), (ushort)(y)))
#define rgbauf_literal(r, g, b, a) ((float4)(r, g, b, a))
#define saturate(value) fmin(fmax(value, 0.0f), 1.0f)
#define cmyk hi
typedef float4 rgbauf_type;

inline float linear_from_srgb(float v)
{
    return v < 0.04045f ? v / 12.92f : pow((v + 0.055f) / 1.055f, 2.4f);
}

inline float srgb_from_linear(float v)
{
    return v < 0.0031308f ? v * 12.92f : 1.055f * pow(v, 1.0f / 2.4f) - 0.055f;
}

inline float lab_from_ratio(float t)
{
    return t > 216.0f / 24389.0f ? cbrt(t) : t * (841.0f / 108.0f) + 16.0f / 116.0f;
}

inline float ratio_from_lab(float f)
{
    return f > 24.0f / 116.0f ? f * f * f : (f - 16.0f / 116.0f) * (108.0f / 841.0f);
}

inline rgbauf_type labaf_to_rgbauf(float4 lab)
{
    float fy = (lab.x * 100.0f + 16.0f) / 116.0f;
    float3 xyz = (float3)(ratio_from_lab(fy + (lab.y * 255.0f - 128.0f) / 500.0f), ratio_from_lab(fy),
                          ratio_from_lab(fy - (lab.z * 255.0f - 128.0f) / 200.0f));
    return saturate(rgbauf_literal(srgb_from_linear(dot(xyz, (float3)(3.021982492f, -1.617208959f, -0.404773533f))),
                                   srgb_from_linear(dot(xyz, (float3)(-0.943709308f, 1.916130097f, 0.027579211f))),
                                   srgb_from_linear(dot(xyz, (float3)(0.069387619f, -0.228993873f, 1.159606254f))),
                                   lab.w));
}

inline float4 rgbauf_to_labaf(rgbauf_type colour)
{
    colour = saturate(colour);
    float3 rgb = (float3)(linear_from_srgb(colour.x), linear_from_srgb(colour.y), linear_from_srgb(colour.z));
    float fx = lab_from_ratio(dot(rgb, (float3)(0.452231126f, 0.399411855f, 0.148357019f)));
    float fy = lab_from_ratio(dot(rgb, (float3)(0.222484540f, 0.716905079f, 0.060610381f)));
    float fz = lab_from_ratio(dot(rgb, (float3)(0.016875000f, 0.117671522f, 0.865453478f)));
    return saturate((float4)((116.0f * fy - 16.0f) / 100.0f, (500.0f * (fx - fy) + 128.0f) / 255.0f,
                             (200.0f * (fy - fz) + 128.0f) / 255.0f, colour.w));
}
)";

// %1 is the role, %2 the sample type, %3 the number of lanes, %4 the full value, %5 the alpha lane, and %6 the way
// from an accumulator called `value` to a pixel. The arithmetic is SampleArithmetic's, step by step.
constexpr char CommonTraits[] = R"(
typedef %2%3 %1_type;
typedef float%3 %1_accumulator_type;
#define %1_full %4
#define %1_alpha(pixel) (pixel)%5

inline %1_accumulator_type accumulator_from_%1(%1_type pixel)
{
    return convert_float%3(pixel);
}

inline %1_type %1_from_accumulator(%1_accumulator_type value)
{
    return %6;
}

inline %1_accumulator_type %1_premultiplied(%1_accumulator_type value)
{
    float alpha = %1_alpha(value);
    if (alpha != %1_full)
        value = alpha * value * (1.0f / %1_full);
    %1_alpha(value) = alpha;
    return value;
}

inline %1_accumulator_type %1_postdivided(%1_accumulator_type value)
{
    float alpha = %1_alpha(value);
    if (alpha != %1_full && alpha > 1e-20f)
        value = value * %1_full * (1.0f / alpha);
    %1_alpha(value) = alpha;
    return value;
}
)";

constexpr char SourceTraits[] = R"(
#define source_minimum() ((source_type)(0))
#define premultiply_source(value) value = source_premultiplied(value)
#define postdivide_source(value) value = source_postdivided(value)
)";

// %7 is the middle value and %8 a conversion's saturation. A comparison gives 1 for scalars but -1 for vectors.
constexpr char DestTraits[] = R"(
#define convert_dest(value) convert_%2%3%8(value)
#define dest_maximum() ((dest_type)((%2)dest_full))
#define dest_copy_alpha(from, to) dest_alpha(to) = dest_alpha(from)
#define dest_greater_than_middle(pixel) convert_%2%3((accumulator_from_dest(pixel) > %7) & 1)
)";

constexpr char MaskTraits[] = R"(
#define normalise_mask(value) ((value) / mask_full)
)";

constexpr char IdentityConversion[] = R"(
inline dest_type Convert(source_type source)
{
    return source;
}
)";

constexpr char JointConversion[] = R"(
#define Convert ConvertFromSource
%1
#undef Convert
#define Convert ConvertToDest
%2
#undef Convert

inline dest_type Convert(source_type source)
{
    return ConvertToDest(ConvertFromSource(source));
}
)";

constexpr char PixelCentre[] = R"(
inline int2 TransformPixelCenterToInt(int2 location, params_address_space float* transform_params)
{
    // A position that is not a number lies outside, as on the CPU.
    return convert_int2_sat(fmax(floor(Transform(convert_float2(location) + 0.5f, transform_params)), -1.0f));
}
)";

// %1 is the role and %2 its read function, in this text and the next two. A mask's texts are nested in others, so each
// must be exactly one function.
constexpr char Read[] = R"(
inline %1_type %2(int2 location, constant_address_space %1_type* pixels, params_address_space float* params,
    uint2 bounds)
{
    return pixels[(size_t)location.y * bounds.x + location.x];
}
)";

constexpr char ZeroEdge[] = R"(
inline %1_type Extend(int2 location, uint2 bounds, constant_address_space %1_type* pixels,
    params_address_space float* params)
{
    if ((uint)location.x >= bounds.x || (uint)location.y >= bounds.y)
        return (%1_type)(0);
    return %2(location, pixels, params, bounds);
}
)";

constexpr char ClampedEdge[] = R"(
inline %1_type Extend(int2 location, uint2 bounds, constant_address_space %1_type* pixels,
    params_address_space float* params)
{
    return %2(clamp(location, (int2)(0), convert_int2(bounds) - 1), pixels, params, bounds);
}
)";

constexpr char LocateDest[] = R"(
inline device_address_space dest_type* LocateDest(int2 location, device_address_space dest_type* pixels, uint2 bounds)
{
    return pixels + ((size_t)location.y * bounds.x + location.x);
}
)";

// Weighs as NormalBlend does, where a weight of zero takes nothing of an infinite value.
constexpr char Blend[] = R"(
inline dest_accumulator_type weigh_dest(dest_accumulator_type value, float weight)
{
    return weight == 0.0f ? select((dest_accumulator_type)(0.0f), weight * value, isfinite(value)) : weight * value;
}

inline dest_type Blend(dest_type source, dest_type dest, float mask)
{
    float keep = 1.0f - mask;
    return dest_from_accumulator(dest_postdivided(weigh_dest(dest_premultiplied(accumulator_from_dest(source)),
                                                             1.0f - keep) +
                                                  weigh_dest(dest_premultiplied(accumulator_from_dest(dest)), keep)));
}
)";

// %1 is the function's name and %2 the destination's pixel, %3 the test that ends the work of a pixel outside the
// rectangle and %4 what is done with a pixel inside it. The parameters begin with the start of each section. Work
// groups start on a multiple of 32 pixels, as the host's groups of mask values do.
constexpr char PerPixel[] = R"(
#define section(index) (params + (int)params[index])

__kernel void %1(constant_address_space source_type* input_pixels, uint2 source_bounds,
    device_address_space dest_type* output_pixels, uint2 dest_bounds,
    constant_address_space mask_type* mask_pixels, uint2 mask_bounds,
    constant_address_space mask_type* secondary_mask_pixels, uint2 secondary_mask_bounds,
    constant_address_space void* sampler_pixels, uint2 sampler_bounds,
    params_address_space float* params, constant_address_space void* process_pixels, int4 rect)
{
    int2 location = (int2)(rect.x & ~31, rect.y) + (int2)((int)get_global_id(0), (int)get_global_id(1));
    bool inside = location.x >= rect.x && location.x < rect.z;
%3
    device_address_space dest_type* stream = LocateDest(location, output_pixels, dest_bounds);
    dest_type dest = %2;
    source_type source =
        Sample(location, source_bounds, input_pixels, section(0), section(2), section(3), sampler_bounds, sampler_pixels);
%4
}
)";

constexpr char Unmasked[] = R"(    if (!inside)
        return;
    float mask = ReadMask(location, mask_bounds, mask_pixels, secondary_mask_bounds, secondary_mask_pixels, section(4));)";

constexpr char Store[] =
    R"(    Filter(Process(Convert(source), dest, mask, section(5), process_pixels), stream, section(6));)";

// As the host does it: a group of 32 mask values that start on a multiple of 32 and lie in the rectangle is judged
// as a whole, and all of a mixed group is blended; the other pixels are judged one by one, floats with a tolerance.
// 0 leaves the pixel, 1 blends it and 2 replaces it.
static_assert(KernelGroupWidth == 64, "the size of the array below");
constexpr char JudgeCoverage[] = R"(    __local uchar coverages[64];
    int lane = (int)get_local_id(0);
    float mask = inside ? ReadMask(location, mask_bounds, mask_pixels, secondary_mask_bounds, secondary_mask_pixels,
        section(4)) : 0.0f;
    coverages[lane] = mask == 0.0f ? 0 : mask == 1.0f ? 2 : 1;
    barrier(CLK_LOCAL_MEM_FENCE);
    if (!inside)
        return;
    int group = location.x & ~31;
    uchar coverage;
    if (group >= rect.x && group + 32 <= rect.z) {
        int first = lane & ~31;
        coverage = coverages[first];
        for (int i = 1; i < 32; ++i)
            coverage = coverages[first + i] == coverage ? coverage : 1;
    } else {
        coverage = mask > -1e-20f && mask < 1e-20f ? 0 : mask > 0.999999f && mask < 1.000001f ? 2 : 1;
    }
    if (coverage == 0)
        return;)";

constexpr char BlendAndStore[] =
    R"(    dest_type result = Process(Convert(source), dest, mask, section(5), process_pixels);
    Filter(coverage == 2 ? result : Blend(result, dest, mask), stream, section(6));)";

/// A template with its two placeholders filled. All three are constants of this file, so their addresses identify it.
char const* Fill(Language language, char const* pattern, char const* first, char const* second)
{
    static KernelTextCache<std::array<char const*, 3>> cache;
    auto const compose = [&] {
        std::string text;
        Kernel::AppendFormatVT(text, pattern, {first, second});
        return text;
    };
    return HasKernelTexts(language) ? cache.Get({pattern, first, second}, compose) : nullptr;
}

char const* IfKnown(Language language, char const* text)
{
    return HasKernelTexts(language) ? text : nullptr;
}

/// How a depth is spelt in a kernel.
struct SampleWords
{
    char const* type;
    char const* full;
    char const* middle;
    char const* saturation;
};

SampleWords GetSampleWords(FormatInfo const& format)
{
    if (format.maskFormat == Format::A8)
        return {"uchar", "255.0f", "128.0f", "_sat"};
    if (format.maskFormat == Format::A16)
        return {"ushort", "65535.0f", "32768.0f", "_sat"};
    return {"float", "1.0f", "0.5f", ""};
}

std::string ComposeTraits(char const* role, char const* ownTraits, FormatInfo const& format)
{
    SampleWords const words = GetSampleWords(format);
    std::string const lanes = format.IsAlphaOnly() ? "" : std::to_string(GetDeviceLanes(format));
    char const* const alpha = format.IsAlphaOnly() ? "" : format.channels == 2 ? ".s1" : ".s3";
    std::string store = "value";
    if (format.maskFormat != Format::AF) { // Only RGBA8 rounds halves to even.
        store = "convert_" + (words.type + lanes) +
                (format.format == Format::RGBA8 ? "_sat(rint(value))" : "_sat(value + 0.5f)");
    }
    std::string text;
    Kernel::AppendFormatVT(text, std::string(CommonTraits) + ownTraits,
                           {role, words.type, lanes, words.full, alpha, store, words.middle, words.saturation});
    return text;
}

char const* GetTraits(char const* role, char const* ownTraits, Format format, Language language)
{
    static KernelTextCache<std::pair<char const*, Format>> cache;
    auto const compose = [&] { return ComposeTraits(role, ownTraits, GetFormatInfo(format)); };
    return HasKernelTexts(language) ? cache.Get({ownTraits, format}, compose) : nullptr;
}

} // namespace

char const* GetDialectFragment(Language language)
{
    return Fill(language, "%1%2", language == Language::Structs ? StructsDialect : MacrosDialect, CommonDialect);
}

char const* GetPixelCentreFragment(Language language)
{
    return IfKnown(language, PixelCentre);
}

char const* GetSourceTraitsFragment(Format format, Language language)
{
    return GetTraits("source", SourceTraits, format, language);
}

char const* GetDestTraitsFragment(Format format, Language language)
{
    return GetTraits("dest", DestTraits, format, language);
}

char const* GetMaskTraitsFragment(Format format, Language language)
{
    return GetTraits("mask", MaskTraits, format, language);
}

char const* GetIdentityConversionFragment(Language language)
{
    return IfKnown(language, IdentityConversion);
}

char const* GetJointConversionFragment(Language language)
{
    return IfKnown(language, JointConversion);
}

char const* GetSourceHardwareFragment(Language language)
{
    return Fill(language, Read, "source", "ReadSource");
}

char const* GetDestHardwareFragment(Language language)
{
    return IfKnown(language, LocateDest);
}

char const* GetMaskHardwareFragment(Language language)
{
    return Fill(language, Read, "mask", "ReadMask");
}

char const* GetEdgeFragment(KernelEdge edge, Language language)
{
    return Fill(language, edge == KernelEdge::Zero ? ZeroEdge : ClampedEdge, "source", "ReadSource");
}

char const* GetMaskEdgeFragment(Language language)
{
    return Fill(language, ZeroEdge, "mask", "ReadMask");
}

char const* GetBlendFragment(Language language)
{
    return IfKnown(language, Blend);
}

char const* GetPerPixelFragment(DestinationUse use, Language language)
{
    static KernelTextCache<DestinationUse> cache;
    auto const compose = [&] {
        std::string text;
        Kernel::AppendFormatVT(text, PerPixel,
                               {KernelEntryPoint, use == DestinationUse::Overwritten ? "(dest_type)(0)" : "*stream",
                                use == DestinationUse::Masked ? JudgeCoverage : Unmasked,
                                use == DestinationUse::Masked ? BlendAndStore : Store});
        return text;
    };
    return HasKernelTexts(language) ? cache.Get(use, compose) : nullptr;
}

} // namespace Raster
