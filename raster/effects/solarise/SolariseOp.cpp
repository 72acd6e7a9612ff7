/*
 * Folds the upper half of each colour channel's range down onto the lower, on the CPU span by span
 * and on the GPU through kernel text. ProcessSpan folds the planes below alpha and then copies
 * alpha, the one channel that GetUnchangedChannels reports, so a change to either has to be
 * matched in the other.
 */
#include "raster/effects/solarise/SolariseOp.h"

#include "platform/raster/WideVectors.h"
#include "raster/pipeline/gpu/KernelText.h"

namespace Raster {
namespace {

/// 128, 32768 or 0.5. The middle itself stays.
template <class Sample>
constexpr Sample Middle = FullValue<Sample> - FullValue<Sample> / 2;

/// Computed rather than looked up, because this vectorises and a table doesn't.
template <class Sample>
void Fold(Sample const* in, Sample* out, int count)
{
    // In 8 bits 200 becomes 255 - 200 = 55, while 128 stays. A float of 1.5 becomes -0.5, and a
    // NaN fails the comparison and passes through.
    for (int i = 0; i < count; ++i)
        out[i] = in[i] > Middle<Sample> ? static_cast<Sample>(FullValue<Sample> - in[i]) : in[i];
}

// Selects by arithmetic: a mixer of 1 leaves only the mirrored term, and 0 only the source. The
// sum covers alpha too, so alpha has to be restored after it.
constexpr KernelText ProcessText{
    "inline dest_type Process(source_type source, dest_type dest, float mask, params_address_space float* "
    "process_params, constant_address_space void* process_pixels)",
    {
        "dest_type mixer = dest_greater_than_middle(source);",
        "dest = ((dest_maximum()-source)*mixer)+(source*((dest_type)1-mixer));",
        "dest_copy_alpha(source,dest);",
        "return dest;",
    }};

} // namespace

std::optional<OperationKernel> SolariseOp::GetKernel(ProcessRun const&) const
{
    return OperationKernel{.process = ProcessText};
}

void SolariseOp::ProcessSpan(ProcessRun const& run, ConstPixelSpan const& in, PixelSpan const& out, int count) const
{
    FormatInfo const& format = run.destination.GetFormatInfo();
    WithWidestVectors([&] {
        VisitSampleType(format, [&]<class Sample>(Sample) {
            for (int channel = 0; channel < format.AlphaChannel(); ++channel)
                Fold(in.Get<Sample>(channel), out.Get<Sample>(channel), count);
        });
    });
    // The loop above stops short of alpha. With alpha as channel 3 the mask is 1 << 3 = 8, its bit
    // alone.
    CopySpan(format, in, out, count, 1 << format.AlphaChannel());
}

int SolariseOp::GetUnchangedChannels(ProcessRun const& run) const
{
    return 1 << run.destination.GetFormatInfo().AlphaChannel();
}

} // namespace Raster
