/*
 * Composes a kernel text that converts one pixel format to another. One table holds functions into
 * rgbauf_type and the other functions out of it, so a pair of formats needs no text of its own:
 * GetConversionFragment looks up both halves and sets them into the joint text of the language.
 * A8, A16 and AF have only a destination side, so asking for one of them as the source gives null.
 */
#include "raster/pipeline/gpu/ConversionKernel.h"

#include "platform/raster/KernelFragments.h"
#include "raster/pipeline/gpu/Composition.h"
#include "raster/pipeline/gpu/KernelText.h"

#include <algorithm>
#include <span>
#include <tuple>

namespace Raster {
namespace {

constexpr int Indent = 4;

/// One format's way into or out of `rgbauf_type`.
struct Conversion
{
    Format format;
    KernelText text;
};

// Both halves are named Convert and differ in their types. They are laid out at compile time, so a
// body too long for KernelText stops the build.
consteval Conversion From(Format format, std::initializer_list<std::string_view> body)
{
    return {format, {"inline rgbauf_type Convert(source_type source)", body, Indent}};
}

consteval Conversion To(Format format, std::initializer_list<std::string_view> body)
{
    return {format, {"inline dest_type Convert(rgbauf_type source)", body, Indent}};
}

constexpr Conversion SourceSides[]{
    From(Format::RGBA8, {"return rgbauf_literal(source.x/255.0f,source.y/255.0f,source.z/255.0f,source.w/255.0f);"}),
    From(Format::RGBA16,
         {"return rgbauf_literal(source.x/65535.0f,source.y/65535.0f,source.z/65535.0f,source.w/65535.0f);"}),
    From(Format::RGBAUF, {"return source;"}),
    From(Format::IA8, {"return rgbauf_literal(source.x/255.0f,source.x/255.0f,source.x/255.0f,source.y/255.0f);"}),
    From(Format::IA16,
         {"return rgbauf_literal(source.x/65535.0f,source.x/65535.0f,source.x/65535.0f,source.y/65535.0f);"}),
    From(Format::CMYKA8,
         {
             "float c = source.cmyk[0] * (1.0f/255.0f);",
             "float m = source.cmyk[1] * (1.0f/255.0f);",
             "float y = source.cmyk[2] * (1.0f/255.0f);",
             "float k = source.cmyk[3] * (1.0f/255.0f);",
             "",
             "float r = 1.0f - min( 1.0f, c * ( 1.0f - k ) + k );",
             "float g = 1.0f - min( 1.0f, m * ( 1.0f - k ) + k );",
             "float b = 1.0f - min( 1.0f, y * ( 1.0f - k ) + k );",
             "",
             "return rgbauf_literal(r,",
             "                   g,",
             "                   b,",
             "                   source.a/255.0f);",
         }),
    From(Format::LAB16, {"return labaf_to_rgbauf(convert_float4(source)/65535.0f);"}),
};

// The grey weights add up to 1, so white stays at the full value; in IA8 pure green gives 255 *
// 0.587 = 149.685, stored as 150. For CMYKA8, black has k = 1 and skips the division by 1 - k,
// which leaves c, m and y at 0. Otherwise r = 0.25 and g = b = 0.5 give k = 0.5, c = (1 - 0.25 -
// 0.5) / 0.5 = 0.5 and m = y = 0, the reverse of the source side's example.
constexpr Conversion DestinationSides[]{
    To(Format::RGBA8, {"return convert_dest(round(saturate(source)*255.0f));"}),
    To(Format::RGBA16, {"return convert_dest(round(saturate(source)*65535.0f));"}),
    To(Format::RGBAUF, {"return source;"}),
    To(Format::IA8,
       {
           "source = saturate(source);",
           "return convert_uchar2(round(float2_literal(255.0f*(source.x*0.299f+source.y*0.587f+source.z*0.114f), "
           "source.w*255.0f)));",
       }),
    To(Format::IA16,
       {
           "source = saturate(source);",
           "return ushort2_literal(round(65535.0f*(source.x*0.299f+source.y*0.587f+source.z*0.114f)),"
           "round(source.w*65535.0f));",
       }),
    To(Format::CMYKA8,
       {
           "source = saturate(source);",
           "",
           "float r = source.r;",
           "float g = source.g;",
           "float b = source.b;",
           "",
           "float k = min( 1.0f - r, min(1.0f - g, 1.0f - b) );",
           "float c = 0, m = 0, y = 0;",
           "if(k < 1.0)",
           "{",
           "    c = ( 1.0f - r - k ) / ( 1.0f - k );",
           "    m = ( 1.0f - g - k ) / ( 1.0f - k );",
           "    y = ( 1.0f - b - k ) / ( 1.0f - k );",
           "}",
           "",
           "dest_type dest;",
           "dest.cmyk[0] = round(c*255.0f);",
           "dest.cmyk[1] = round(m*255.0f);",
           "dest.cmyk[2] = round(y*255.0f);",
           "dest.cmyk[3] = round(k*255.0f);",
           "dest.a = round(source.a*255.0f);",
           "",
           "return dest;",
       }),
    To(Format::LAB16, {"return convert_ushort4(rgbauf_to_labaf(source)*65535.0f + 0.5f);"}),
    To(Format::A8, {"return convert_dest(round(source.w*255.0f));"}),
    To(Format::A16, {"return convert_dest(round(source.w*65535.0f));"}),
    To(Format::AF, {"return isnan(source.w) ? 0.0f : source.w;"}),
};

char const* Find(std::span<Conversion const> sides, Format format)
{
    // The text lies in a static table, so the pointer stays valid.
    auto const found = std::ranges::find(sides, format, &Conversion::format);
    return found == sides.end() ? nullptr : static_cast<char const*>(found->text);
}

} // namespace

char const* GetConversionFragment(Format source, Format destination, HardwareKernelLanguage language)
{
    char const* const joint = GetJointConversionFragment(language);
    char const* const from = Find(SourceSides, source);
    char const* const to = Find(DestinationSides, destination);
    if (!joint || !from || !to)
        return nullptr;
    // Reached only when both halves and the joint text exist. The key names everything that the
    // composed text depends on.
    static KernelTextCache<std::tuple<Format, Format, HardwareKernelLanguage>> cache;
    return cache.Get({source, destination, language}, [&] { return FormatKernelFragment(joint, {from, to}); });
}

} // namespace Raster
