/*
 * Fills a buffer with one pixel value. The value is converted to the buffer's format first,
 * because both ways of filling start from its bytes: the kernel description hands them out
 * directly, and the span source spreads them over a row made once.
 */
#include "raster/effects/flatten/FillBuffer.h"

#include "raster/pipeline/Operation.h"
#include "raster/pipeline/driver/HardwareOrHost.h"

namespace Raster {
namespace {

/// One pixel, everywhere.
class ConstantSource final : public SpanSource
{
public:
    explicit ConstantSource(DynamicPixel const& value)
    {
        auto const& format = value.GetFormatInfo();
        // Each position gets the same pixel, so a run of up to MaxSpanLength pixels can be served
        // from the start of the storage.
        for (int i = 0; i < MaxSpanLength; ++i)
            Deinterleave(format, value.GetBytes(), m_span.Get().Advanced(i * format.sampleSize), 1);
    }

    ConstPixelSpan SpanRead(int, int, int, PixelSpan const&) override { return m_span.Get(); }

private:
    SpanStorage m_span;
};

/// Copies one pixel of the destination's format to every position.
class FillOp : public Operation
{
public:
    explicit FillOp(DynamicPixel const& value) : m_value(value) {}

    std::unique_ptr<SpanSource> CreateSource(ProcessRun const&) const override
    {
        return std::make_unique<ConstantSource>(m_value);
    }

    std::optional<OperationKernel> GetKernel(ProcessRun const&) const override
    {
        std::span const pixel(m_value.GetBytes(), m_value.GetFormatInfo().PixelSize());
        // Only pixels of whole words are ever filled byte by byte.
        bool const isOneByte =
            pixel.size() % sizeof(std::uint32_t) == 0 && std::ranges::count(pixel, pixel[0]) == std::ssize(pixel);
        // In RGBA8, (7, 7, 7, 7) gives fillByte 7 and (7, 7, 7, 9) gives none. A pixel of three
        // bytes has none even if they agree.
        return OperationKernel{.sourcePixel = pixel, .fillByte = isOneByte ? std::optional(pixel[0]) : std::nullopt};
    }

private:
    DynamicPixel m_value;
};

} // namespace

void FillBufferFormatDispatch(DynamicBuffer& buffer, DynamicPixel const& value)
{
    ProcessRequest request;
    ProcessHardwareOrHost({FillOp(value.ConvertTo(buffer.GetFormat())), buffer}, request);
}

} // namespace Raster
