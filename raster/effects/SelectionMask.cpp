/*
 * Turns the document's pixel selection into what an effect needs: the rectangle of layer pixels to
 * work on, and a mask to run through. The selection has a bitmap and a transform of its own, so
 * its box is brought into the layer's pixels, and the mask carries the way from those pixels to
 * its own. A mask in another format than the layer asks for is converted by running MaskDepthOp
 * over it.
 */
#include "raster/effects/SelectionMask.h"

#include "platform/raster/PixelConversion.h"
#include "raster/pipeline/Coverage.h"
#include "raster/pipeline/driver/ProcessEntry.h"

namespace Commands {
namespace {

using namespace Raster;

template <class To, class From>
To ChangeDepth(From value)
{
    // By way of a fraction of the full value, so that depths with different full values share one
    // scale.
    return Quantise<To>(value / static_cast<float>(FullValue<From>));
}

class MaskDepthOp : public PointOperation
{
public:
    bool Accepts(Format source, Format destination) const override
    {
        // ProcessSpan converts channel 0 alone, so both formats must have nothing but alpha.
        return GetFormatInfo(source).IsAlphaOnly() && GetFormatInfo(destination).IsAlphaOnly();
    }

    bool TriesHardware() const override { return false; }

    void ProcessSpan(ProcessRun const& run, ConstPixelSpan const& in, PixelSpan const& out, int count) const override
    {
        VisitSampleType(run.source->GetFormatInfo(), [&]<class From>(From) {
            VisitSampleType(run.destination.GetFormatInfo(), [&]<class To>(To) {
                std::transform(in.Get<From>(0), in.Get<From>(0) + count, out.Get<To>(0), ChangeDepth<To, From>);
            });
        });
    }
};

Kernel::Counted<DynamicBitmap const> GetMaskInFormat(SelectionRasterNode const& selection, Format format)
{
    auto const& mask = selection.GetBitmap();
    // A mask that already fits is shared, not copied.
    if (mask->GetFormat() == format)
        return mask;
    auto const converted = Kernel::MakeCounted<DynamicBitmap>(mask->GetWidth(), mask->GetHeight(), format);
    ProcessContext context{{&selection.GetSelectedRasterBox()}};
    ProcessEntry(MaskDepthOp(), *converted, *mask, context);
    return converted;
}

} // namespace

PixelRect GetSelectedLayerRect(DocumentController const& controller, MutableRasterInterface const& layer)
{
    auto const selection = controller.GetRasterSelection();
    // Nothing selected means no restriction, not an empty rectangle.
    if (selection->IsSelectNone())
        return layer.GetRasterBoundingBox();
    auto box = selection->GetSelectedSpreadBox();
    TransformRectOutward(box, layer.GetDomainToRasterTransform());
    return Intersection(layer.GetRasterBoundingBox(), box);
}

PixelRect GetMaskedLayerRect(DocumentController const& controller, MutableRasterInterface const& layer)
{
    // Without a mask the whole layer's run writes every pixel, whatever box the selection has.
    if (controller.GetRasterSelection()->IsSelectAllOrNone())
        return layer.GetRasterBoundingBox();
    return WidenToCoverageGroups(GetSelectedLayerRect(controller, layer), layer.GetRasterBoundingBox());
}

SelectionMask::SelectionMask(DocumentController const& controller, MutableRasterInterface const& layer)
{
    auto const selection = controller.GetRasterSelection();
    // The binding keeps its null bitmap, by which GetArgs tells that there is no mask.
    if (selection->IsSelectAllOrNone())
        return;
    // The product works from the right: layer pixel to domain, then domain to mask pixel. With the
    // layer moved by 10 and the selection by 4, layer pixel 0 lies at 10 in the domain and at 6 in
    // the mask.
    m_binding = {GetMaskInFormat(*selection, layer.GetBitmap()->GetFormatInfo().maskFormat),
                 InverseAffineParams(selection->GetTransform()) * layer.GetRasterToDomainTransform()};
}

} // namespace Commands
