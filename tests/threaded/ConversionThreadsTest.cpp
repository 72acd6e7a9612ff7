/*
 * Copies RGBA8 noise into a LAB16 bitmap through the pipeline, converts it back, and expects the
 * bytes it started with.
 */
#include "platform/raster/BitmapConversion.h"
#include "raster/pipeline/driver/CopyBack.h"
#include "tests/support/Pixels.h"

using namespace Raster;
using namespace Testing;

namespace {

TEST(ConversionThreads, JobsShareTheColourManager)
{
    auto const source = MakeNoise(Format::RGBA8, 8, 1100);
    DynamicBitmap lab(8, 1100, Format::LAB16);
    ASSERT_TRUE(CopyBackFormatDispatch(*source, lab));
    EXPECT_TRUE(SamePixels(*ConvertFormatOrProfile(lab, {}, Format::RGBA8, {}), *source));
}

} // namespace
