#pragma once

#include "platform/kernel/Counted.h"
#include "platform/kernel/String.h"
#include "platform/raster/Format.h"
#include "platform/raster/PixelRect.h"

namespace Raster {

/// A filter that the host supplies. It makes an image piece by piece, each from a rectangle of the original. It works
/// inside a step, on the step's thread or the dispatcher's, so it must not call the queue of that document: such a
/// call throws a Kernel::Exception.
class CORVANE_API RasterFilterPlugin : public virtual Kernel::Countable
{
public:
    class Session;

    /// What is being filtered.
    struct Image
    {
        Format format = Format::RGBA8;
        int width = 0;
        int height = 0;
    };

    /// Shown as it is, in every language.
    virtual Kernel::String GetDisplayName() const = 0;
    /// Whether pieces may be asked for from several threads at once.
    virtual bool SupportsParallelTiles() const = 0;

protected:
    virtual bool CanFilter(Image const& image) const = 0;
    /// The pixels needed to make those of `output`. Where they lie outside the image they are zero.
    virtual PixelRect MeasureRequiredInput(Image const& image, PixelRect const& output) const = 0;
    /// Both rectangles' pixels are in the image's format, laid out as in a DynamicBuffer. False gives up the image.
    virtual bool FilterOutput(Image const& image, PixelRect const& input, PixelRect const& output,
                              void const* inputPixels, void* outputPixels) const = 0;
};

/// A plug-in at work on one image.
class RasterFilterPlugin::Session
{
public:
    explicit Session(Kernel::Counted<RasterFilterPlugin> plugin) : m_plugin(std::move(plugin)) {}

    /// Comes first. False when the plug-in does not take such an image.
    bool Configure(Format format, int width, int height)
    {
        m_image = {format, width, height};
        return m_plugin->CanFilter(m_image);
    }

    PixelRect MeasureRequiredInput(PixelRect const& output) const
    {
        return m_plugin->MeasureRequiredInput(m_image, output);
    }

    bool FilterOutput(PixelRect const& input, PixelRect const& output, void const* inputPixels,
                      void* outputPixels) const
    {
        return m_plugin->FilterOutput(m_image, input, output, inputPixels, outputPixels);
    }

private:
    Kernel::Counted<RasterFilterPlugin> m_plugin;
    Image m_image;
};

} // namespace Raster
