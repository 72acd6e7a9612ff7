/*
 * Turns a run into what a device kernel needs: a set of source texts and a block of float
 * parameters. DescribeKernel picks one text per role from the platform's fragments and from the
 * constants here, and gives up if a required one is missing. PackKernelParameters builds the
 * numbers that those texts index. Both go through GetSampling and WritesAllChannels, so texts and
 * numbers agree as long as they get the same run and operation kernel.
 */
#include "raster/pipeline/driver/KernelAssembly.h"

#include "platform/raster/DynamicBuffer.h"
#include "platform/raster/KernelFragments.h"
#include "raster/pipeline/gpu/ConversionKernel.h"
#include "raster/pipeline/gpu/KernelText.h"
#include "raster/pipeline/gpu/MaskKernel.h"

namespace Raster {
namespace {

// Ignores the location and reads element 0 for each pixel, because a run without a source binds a
// small buffer made from the kernel's sourcePixel, while the bounds given with it are the
// destination's.
constexpr KernelText ConstantSourceText{
    "inline source_type ReadSource(int2 location, constant_address_space source_type* input_pixels, "
    "params_address_space float* source_params, uint2 source_bounds)",
    {"return input_pixels[0];"}};

// The default for a kernel that brings no process text: the converted source pixel passes through
// unchanged.
constexpr KernelText CopyProcessText{
    "inline dest_type Process(dest_type source, dest_type dest, float mask, params_address_space float* "
    "process_params, constant_address_space void* process_pixels)",
    {"return source;"}};

// The three sample texts share this signature, so any of them can fill the descriptor's sample
// slot. None of them reads the sampler arguments, whose parameter section stays empty.
constexpr std::string_view SampleHeader =
    "inline source_type Sample(int2 location, uint2 source_bounds, constant_address_space source_type* input_pixels, "
    "params_address_space float* source_params, params_address_space float* transform_params, params_address_space "
    "float* sampler_params, uint2 sampler_bounds, constant_address_space void* sampler_pixels)";

constexpr KernelText BitmapSampleText{
    SampleHeader,
    {"return Extend(TransformPixelCenterToInt(location,transform_params),source_bounds,input_pixels,source_params);"}};

// Reads a single pixel as BitmapSampleText does, but passes it through the accumulator type and
// back.
constexpr KernelText BufferSampleText{
    SampleHeader,
    {
        "int2 ilocation = TransformPixelCenterToInt(location,transform_params);",
        "source_accumulator_type result = "
        "accumulator_from_source(Extend(ilocation,source_bounds,input_pixels,source_params));",
        "",
        "return source_from_accumulator(result);",
    },
    KernelText::SamplerIndent};

// The factor must equal SubsamplesPerSide, and the steps are added one by one as in NextSubsample,
// so that device and CPU sample alike. Pixel column 3 is sampled at about 3, 3.2, 3.4, 3.6 and
// 3.8. Colours are premultiplied before they are summed, so a transparent pixel adds no colour,
// and the sum is divided by 25 before the alpha is divided out again.
constexpr KernelText SupersampleText{
    SampleHeader,
    {
        "const int factor = 5;",
        "",
        "source_accumulator_type accumulator = accumulator_from_source(source_minimum());",
        "source_accumulator_type temp;",
        "",
        "float fy=location.y;",
        "for(int y=0; y<factor; y++)",
        "{",
        "    float fx=location.x;",
        "    for(int x=0; x<factor; x++)",
        "    {",
        "        temp = accumulator_from_source(Extend(convert_int2(Transform(float2_literal(fx,fy),transform_params)),"
        "source_bounds,input_pixels,source_params));",
        "        premultiply_source(temp);",
        "        accumulator+=temp;",
        "        ",
        "        fx+=(1.0/factor);",
        "    }",
        "    ",
        "    fy+=(1.0/factor);",
        "}",
        "",
        "accumulator/=(factor*factor);",
        "temp = accumulator;",
        "postdivide_source(temp);",
        "return source_from_accumulator(temp);",
    },
    KernelText::SamplerIndent};

// The filter is the step that stores the result: dest is the finished pixel, and stream points to
// the one in the destination buffer.
constexpr std::string_view FilterHeader =
    "inline void Filter(dest_type dest, device_address_space dest_type* stream, params_address_space float* "
    "filter_params)";

constexpr KernelText PlainFilterText{FilterHeader, {"*stream = dest;"}};

constexpr KernelText OneChannelFilterText{FilterHeader,
                                          {"int mask = (int)filter_params[0];", "", "if (mask & 1) *stream = dest;"}};

// Bit i of the mask lets channel i through: a mask of 5 is 1 + 4, so x and z are stored while y
// and w keep their old values.
constexpr KernelText FourChannelFilterText{FilterHeader,
                                           {
                                               "int mask = (int)filter_params[0];",
                                               "",
                                               "if (mask & 1) stream->x = dest.x;",
                                               "if (mask & 2) stream->y = dest.y;",
                                               "if (mask & 4) stream->z = dest.z;",
                                               "if (mask & 8) stream->w = dest.w;",
                                           }};

// Alpha is the fifth channel here, hence bit 16, after the four bits of the cmyk array.
constexpr KernelText FiveChannelFilterText{FilterHeader,
                                           {
                                               "int mask = (int)filter_params[0];",
                                               "",
                                               "if (mask & 1) stream->cmyk[0] = dest.cmyk[0];",
                                               "if (mask & 2) stream->cmyk[1] = dest.cmyk[1];",
                                               "if (mask & 4) stream->cmyk[2] = dest.cmyk[2];",
                                               "if (mask & 8) stream->cmyk[3] = dest.cmyk[3];",
                                               "if (mask & 16) stream->a = dest.a;",
                                           }};

char const* GetFilterText(ProcessRun const& run)
{
    // Tested before the channel count, so a format without a masked filter below can still run on
    // the device when all its channels are written.
    if (run.WritesAllChannels())
        return PlainFilterText;
    switch (run.destination.GetFormatInfo().channels) {
    case 1:
        return OneChannelFilterText;
    case 4:
        return FourChannelFilterText;
    case 5:
        return FiveChannelFilterText;
    default: // Single channels of a grey picture are left to the CPU.
        // A null text makes DescribeKernel return nothing, which sends the run to the CPU.
        return nullptr;
    }
}

/// Whether the source is a window that may reach beyond its image, as it is to and from a buffer.
bool IsTranslated(ProcessRun const& run)
{
    // A dynamic_cast of a null pointer gives null, so a missing image simply counts as no buffer.
    auto const isBuffer = [](DynamicBase const* image) { return dynamic_cast<DynamicBuffer const*>(image); };
    return run.source && (isBuffer(run.source) || isBuffer(&run.destination) ||
                          run.transform.translation != Kernel::PointT<double>{});
}

/// How a run reads its source.
struct Sampling
{
    // Leads from destination pixels to positions in the source that is actually bound, which may
    // be a mipmap level.
    ChainedTransform transform;
    char const* text;
    KernelEdge edge;
};

Sampling GetFullSizeSampling(ProcessRun const& run, OperationKernel const& kernel)
{
    // A distortion is looked at first and settles all three choices, whatever the kind of source
    // or destination.
    if (kernel.distortion)
        return {*kernel.distortion, SupersampleText, KernelEdge::Repeat};
    if (IsTranslated(run))
        return {ChainedTransform::Translate(run.transform.translation), BufferSampleText, KernelEdge::Zero};
    return {ChainedTransform::Identity(), BitmapSampleText, KernelEdge::Safe};
}

Sampling GetSampling(ProcessRun const& run, OperationKernel const& kernel)
{
    Sampling sampling = GetFullSizeSampling(run, kernel);
    // The scale has to come last, since the earlier steps work in full-size coordinates. With a
    // translation of 10 and a scale of 0.5, the centre of pixel 4 goes to (4.5 + 10) * 0.5 = 7.25,
    // so pixel 7 is read; scaling first would give 12.25.
    if (run.transform.scale != 1)
        sampling.transform = sampling.transform.Then(ChainedTransform::Scale(run.transform.scale));
    return sampling;
}

} // namespace

std::optional<HardwareKernelDescriptor> DescribeKernel(ProcessRun const& run, OperationKernel const& kernel,
                                                       HardwareKernelLanguage language)
{
    FormatInfo const& destination = run.destination.GetFormatInfo();
    // Without a source, the constant pixel is taken to be in the destination's format, so no
    // conversion is needed.
    Format const source = run.source ? run.source->GetFormat() : destination.format;
    // A mask decides first, even when all channels are written; Read remains for unmasked runs
    // that keep some channels.
    auto const use = run.mask                  ? DestinationUse::Masked
                     : run.WritesAllChannels() ? DestinationUse::Overwritten
                                               : DestinationUse::Read;
    Sampling const sampling = GetSampling(run, kernel);

    bool complete = true;
    // Passes the text through and remembers whether one was null. The descriptor is therefore
    // filled to the end even after a miss, and dropped as a whole below.
    auto const require = [&](char const* text) {
        complete = complete && text;
        return text;
    };
    HardwareKernelDescriptor const descriptor{
        .sourceTraits = require(GetSourceTraitsFragment(source, language)),
        .destTraits = require(GetDestTraitsFragment(destination.format, language)),
        .maskTraits = require(GetMaskTraitsFragment(destination.maskFormat, language)),
        // A language may do without a text between equal formats.
        .conversion = source == destination.format
                          ? GetIdentityConversionFragment(language)
                          : require(GetConversionFragment(source, destination.format, language)),
        .perPixel = require(GetPerPixelFragment(use, language)),
        .source = run.source ? require(GetSourceHardwareFragment(language)) : ConstantSourceText,
        .dest = require(GetDestHardwareFragment(language)),
        .readMask = run.mask ? require(GetBitmapMaskFragment(language)) : GetIdentityMaskFragment(),
        .process = kernel.process ? kernel.process : CopyProcessText,
        .transform = require(sampling.transform.GetHardwareFragment(language)),
        .sample = sampling.text,
        .blend = require(GetBlendFragment(language)),
        .edge = require(GetEdgeFragment(sampling.edge, language)),
        .filter = require(GetFilterText(run)),
    };
    return complete ? std::optional(descriptor) : std::nullopt;
}

std::vector<float> PackKernelParameters(ProcessRun const& run, OperationKernel const& kernel)
{
    // The bits beyond the format's go first, or they would round the others away.
    auto const channels = static_cast<float>(run.channelMask & run.destination.GetFormatInfo().FullChannelSet());
    // The order is fixed, because the texts find their section by its place in the header. The
    // last one is filled only when GetFilterText picks a text that reads filter_params[0].
    std::vector<float> const sections[]{
        {}, // The source's and
        {}, // the destination's: their bounds say all.
        GetSampling(run, kernel).transform.GetHardwareParams(),
        {}, // The sampler's.
        run.mask ? GetBitmapMaskParams(run.mask->binding->transform) : std::vector<float>(),
        kernel.processParams,
        run.WritesAllChannels() ? std::vector<float>() : std::vector{channels},
    };

    // Starts with one header slot per section, so the first section begins at index 7.
    std::vector<float> block(std::size(sections));
    for (std::size_t i = 0; i < std::size(sections); ++i) {
        // The offset is taken before the section is appended, and counts from the start of the
        // block. With two transform floats and nothing else, the header reads 7, 7, 7, 9, 9, 9, 9;
        // an empty section shares its offset with the next.
        block[i] = static_cast<float>(block.size());
        block.insert(block.end(), sections[i].begin(), sections[i].end());
    }
    return block;
}

} // namespace Raster
