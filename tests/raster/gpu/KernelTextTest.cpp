/*
 * Checks the source texts and packed parameters that raster operations supply for hardware
 * kernels, in a language of macros and one of structures. The first tests call DescribeKernel,
 * GetHardwareFragment and PackKernelParameters directly and compare lengths, substrings, pointers
 * and floats. The later ones pass texts in the language of structures to a shared SyntaxChecker,
 * first for chosen operations and then for the raster commands found in the class registry.
 */
#include "platform/stock/RasterCommand.h"
#include "raster/effects/solarise/SolariseOp.h"
#include "raster/pipeline/ConvertingCopy.h"
#include "raster/pipeline/driver/KernelAssembly.h"
#include "tests/raster/gpu/KernelFixture.h"
#include "tests/support/DocumentTest.h"
#include "tests/support/KernelSyntax.h"

#include <gmock/gmock.h>

#include <cstring>
#include <map>

using namespace Raster;
using namespace Testing;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

constexpr auto Macros = HardwareKernelLanguage::Macros;
constexpr auto Structs = HardwareKernelLanguage::Structs;

TEST(KernelTexts, FixedTextsKeepTheirLayout)
{
    DynamicBitmap bitmap(1, 1, Format::RGBA8);
    DynamicBuffer const buffer(1, 1, Format::RGBA8);
    SolariseOp const solarise;
    ProcessRun run{solarise, bitmap, &bitmap};
    auto const lengths = [&](OperationKernel const& kernel) {
        auto const texts = DescribeKernel(run, kernel, Macros).value();
        return std::vector{std::strlen(texts.readMask), std::strlen(texts.process), std::strlen(texts.transform),
                           std::strlen(texts.sample), std::strlen(texts.filter)};
    };
    // Lengths stand in for the texts themselves, so an edit that changes a length has to change
    // these numbers too, while one that keeps the length goes unnoticed.
    EXPECT_THAT(lengths({}), ElementsAre(309, 242, 187, 489, 201));
    // An affine distortion lengthens only the transform (187 to 484) and sample (489 to 1439)
    // texts.
    EXPECT_THAT(lengths({.distortion = ChainedTransform::Affine({})}), ElementsAre(309, 242, 484, 1439, 201));
    run.source = &buffer;
    run.channelMask = 1;
    EXPECT_THAT(lengths(*solarise.GetKernel(run)), ElementsAre(309, 430, 240, 685, 416));
}

TEST(KernelTexts, ChainsAreNumberedAsATreeAndComposedOnce)
{
    auto const chain = [](double scale) {
        return GetKernelChain(BuildPolarTransform<PolarToRectangularTransform>(SkewedPolarParams))
            .Then(ChainedTransform::Scale(scale));
    };
    // The chain is a temporary that dies on this line, so the text it returns must live in storage
    // that outlasts it.
    char const* const text = chain(0.5).GetHardwareFragment(Macros);
    for (char const* const call : {"Transform_1_3(Transform_1_2(", "Transform_1_5(Transform_1_4(",
                                   "Transform_1_9(Transform_1_8(location,transform_params+1),"})
        EXPECT_THAT(text, HasSubstr(call));
    // This compares addresses, not characters: a chain of the same shape must get the very same
    // text back, which also means that the scale travels as a parameter and is not written into
    // the text.
    EXPECT_EQ(chain(0.25).GetHardwareFragment(Macros), text);
    EXPECT_THAT(chain(0.5).GetHardwareFragment(Structs), HasSubstr("Right::Transform(Left::Transform("));
    EXPECT_EQ(chain(0.5).GetHardwareFragment(HardwareKernelLanguage{2}), nullptr);
}

TEST(KernelTexts, ParametersLieInCountedSections)
{
    DynamicBitmap bitmap(1, 1, Format::RGBA8);
    BitmapMaskBinding const binding{nullptr, {1, 2, 3, 4, 5, 6}};
    BitmapMaskArgs const mask{&binding};
    Copy const copy;
    ProcessRun const run{copy, bitmap, &bitmap, {{10, 20}, 0.5}, &mask, ~8};
    // The seven leading values are indices into this same list, so the first section begins at 7.
    // An empty section has the same beginning as the next one, as in 7, 7, 7. The mask starts at
    // 12 with its count, 9, and the nine values after it end at 21; 42 follows at 22. The channel
    // mask ~8 is packed at 23 as 7.
    EXPECT_EQ(PackKernelParameters(run, {.processParams = {42}}),
              (std::vector<float>{7,  7,  7,  12,  12,  22, 23,          // Where the sections begin.
                                  2,  10, 20, 0.5, 0.5,                  // Translation, then scale.
                                  9,  0,  6,  1,   2,   3,  4,  5, 6, 0, // The mask.
                                  42, 7}));
}

TEST(KernelTexts, TheLanguageOfStructuresCompiles)
{
    auto const checker = std::make_shared<SyntaxChecker>();
    auto const pixels = [](Format format) { return MakePattern(format, 2, 2); };
    // A conversion that was composed for the other language first must not be used again.
    DynamicBitmap grey(1, 1, Format::IA16);
    ConvertingCopy const convert;
    // The same object and the same pair of formats come back in the fourth Process call below,
    // which is where a text kept without regard to its language would be picked up.
    DescribeKernel({convert, grey, pixels(Format::LAB16).Get()}, {}, Macros);

    BuildKernels(checker, [&] {
        Process(SolariseOp(), pixels(Format::CMYKA8), FromLevel(pixels(Format::CMYKA8)), {1, pixels(Format::A8)});
        Process(SolariseOp(), pixels(Format::AF), pixels(Format::AF), {0, pixels(Format::AF)});
        Process(PolarOp<RectangularToPolarTransform>(SkewedPolarParams), pixels(Format::RGBA16),
                FromLevel(pixels(Format::RGBA16)), {1, pixels(Format::A16)});
        Process(convert, pixels(Format::IA16), pixels(Format::LAB16));
        Process(convert, pixels(Format::CMYKA8), pixels(Format::IA8));
    });
    // One build for each Process call above.
    EXPECT_EQ(checker->builds, 5);
}

/// Runs the effects as a host does, from the class registry with their default settings, so that a new effect is
/// checked without a line here.
using RegisteredEffects = DocumentTest;

TEST_F(RegisteredEffects, CompileInTheLanguageOfStructuresInEveryFormat)
{
    auto const checker = std::make_shared<SyntaxChecker>();
    // Looking up a missing name yields 0, so the checks at the end also fail if a command is no
    // longer registered.
    std::map<std::string, int> kernels;
    for (auto const* type : Kernel::ClassProperties::GetAll()) {
        auto const object = type->CreateObject();
        if (dynamic_cast<RasterCommand*>(object.Get()))
            kernels[type->GetName()] = CheckKernelTextsInEveryFormat(*controller, *type, checker);
    }
    // Those that have kernels did hand them over.
    EXPECT_GT(kernels["RasterSolariseCommand"], 0);
    EXPECT_GT(kernels["RasterPolarToRectangularCommand"], 0);
    EXPECT_GT(kernels["RasterWebSafeDitherCommand"], 0);
}

} // namespace
