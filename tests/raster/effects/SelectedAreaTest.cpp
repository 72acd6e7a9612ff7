/*
 * Checks that an effect run under a selection gives the same pixels as an unmasked run whose
 * result is blended in afterwards. The banded and the random checks take two paths over clones of
 * one picture: Run executes the effect with the selection and channel mask set on the controller,
 * while Expected runs it unmasked, blanks what lies outside the box it measured and has
 * BlendCommand copy the result through the same selection. The flags in Effect tell Expected which
 * area and channels to use. Both paths leave the controller's selection and channel mask changed,
 * so each sets its own before it executes.
 */
#include "platform/stock/RasterCommand.h"
#include "raster/effects/ApplyRasterEffect.h"
#include "raster/effects/SelectionMask.h"
#include "raster/effects/dither/RasterWebSafeDitherCommand.h"
#include "raster/effects/pluginfilter/RasterPluginFilterCommand.h"
#include "raster/effects/polar/RasterPolarToRectangularCommand.h"
#include "raster/effects/polar/RasterRectangularToPolarCommand.h"
#include "raster/effects/solarise/RasterSolariseCommand.h"
#include "tests/support/RasterTest.h"
#include "tests/support/ShiftPlugin.h"

#include <random>

using namespace Raster;
using namespace Testing;
using Geometry::Transform;

namespace {

/// Copies the given pixels into the rectangle of the layer through the selection and the channel mask, as any effect
/// writes.
class BlendCommand : public Commands::RasterSolariseCommand
{
public:
    BlendCommand(Bitmap pixels, PixelRect const& rect) : m_pixels(std::move(pixels)), m_rect(rect) {}

private:
    PixelRect GetEffectArea(MutableRasterInterface const&) const override { return m_rect; }

    PixelRect DoEffect(MutableRasterInterface* layer) override
    {
        // The request holds a pointer to the rectangle rather than a copy, so the rectangle has to
        // outlive the call; as a member it does.
        ProcessRequest request{&m_rect};
        Commands::ApplyRasterEffect(Copy(), *GetDocumentController(), *m_pixels, *layer, request);
        return m_rect;
    }

    Bitmap m_pixels;
    PixelRect m_rect;
};

// MakeEffects fills the entries by position. The three flags are all bools, so changing their
// order would still compile but give the entries other meanings.
struct Effect
{
    char const* name;
    // Makes a new command for each run, since one comparison executes the same effect at least
    // twice.
    std::function<Counted<DocumentCommand>()> make;
    bool keepsChannelMask = true; ///< The dither writes every channel.
    bool runsOnTheBox = false;    ///< The dither diffuses its error over the selection's box alone.
    bool writesTheBox = false;    ///< Solarise and the dither write the selection's box, its edges pixel by pixel.
};

// The order matters: the select-all test picks its effects by the indices 0, 1 and 3.
std::vector<Effect> MakeEffects()
{
    // The closure holds its own counted reference, so one plug-in object serves every command made
    // from the entry and lives on after this function returns.
    auto const plugin = MakeCounted<ShiftPlugin>();
    return {
        {"unroll", [] { return MakeCounted<Commands::RasterPolarToRectangularCommand>(); }},
        {"wrap", [] { return MakeCounted<Commands::RasterRectangularToPolarCommand>(); }},
        {"solarise", [] { return MakeCounted<Commands::RasterSolariseCommand>(); }, true, false, true},
        {"plug-in", [plugin] { return MakeCounted<Commands::RasterPluginFilterCommand>(plugin); }},
        {"dither", [] { return MakeCounted<Commands::RasterWebSafeDitherCommand>(); }, false, true, true},
    };
}

/// A selection as the tests place it in the spread.
struct Placed
{
    Bitmap mask;
    Transform maskToSpread;
};

/// The effects whose work the selection's box limits give, under any selection, what their run over the whole layer
/// gives blended by the coverage that each pixel reads, with the pipeline's own rule for spans: over the whole layer,
/// or for solarise and the dither over the selection's box, whose cut groups at the edges go pixel by pixel.
class SelectedArea : public RasterTest
{
protected:
    /// Runs the effect on a fresh copy of the pixels under the selection and channel mask, and returns the copy.
    Bitmap Run(Effect const& effect, Bitmap const& original, Transform const& layerTransform,
               Counted<SelectionRasterNode> const& selection, int channels)
    {
        // The effect writes into this clone in place, and the caller's picture stays as it was for
        // the next run.
        auto const pixels = original->Clone();
        auto const layer = AddLayer(pixels, layerTransform);
        controller->SetRasterSelection(selection);
        controller->SetChannelMask(channels);
        Execute(effect.make());
        // Taking the layer out again keeps the layers of earlier runs from piling up in the
        // spread; the pixels stay alive through the local reference.
        Detach(layer);
        return pixels;
    }

    Bitmap Run(Effect const& effect, Bitmap const& original, Transform const& layerTransform, Placed const& selection,
               int channels)
    {
        return Run(effect, original, layerTransform, MakeSelection(selection), channels);
    }

    // Builds the reference in three steps: measure the box if a flag asks for it, run the effect
    // unmasked, then blend that run into a fresh clone through the selection. The selection and
    // channel mask thus act only once, in the blend.
    Bitmap Expected(Effect const& effect, Bitmap const& original, Transform const& layerTransform,
                    Placed const& selection, int channels)
    {
        // All of the layer, or for the dither all of the box, unmasked and in every channel.
        auto whole = MakeCounted<SelectionRasterNode>();
        PixelRect box = original->GetBounds();
        if (effect.runsOnTheBox || effect.writesTheBox) {
            // This layer serves only to measure the box, because GetSelectedLayerRect needs a
            // layer in place and the selection set. It is removed before the effect runs.
            auto const layer = AddLayer(original->Clone(), layerTransform);
            controller->SetRasterSelection(MakeSelection(selection));
            box =
                Commands::GetSelectedLayerRect(*controller, *CachedInterfaceCast<MutableRasterInterface>(layer.Get()));
            Detach(layer);
            // With nothing selected on the layer the effect must change nothing, so the untouched
            // picture is the answer.
            if (box.IsEmpty())
                return original->Clone();
        }
        // The box is in layer pixels but a selection is placed in the spread, hence the transform.
        // An error-diffusing effect must start at the box's own corner, as a run over a larger
        // area would carry other errors into it.
        if (effect.runsOnTheBox)
            whole = SelectionRasterNode::CreateSelectAll(layerTransform.ApplyToBox(ToBox(box)));
        auto run = Run(effect, original, layerTransform, whole, AllChannels);
        // What the dither writes back from outside its box is blank.
        Pixel const blank(original->GetFormatInfo().channels);
        // For effects without a box flag the box is the full bounds, so this copies every pixel as
        // it is.
        run = MakeBitmap(original->GetFormat(), run->GetWidth(), run->GetHeight(),
                         [&](int x, int y) { return Inside(box, x, y) ? PixelAt(*run, x, y) : blank; });
        auto const pixels = original->Clone();
        auto const layer = AddLayer(pixels, layerTransform);
        controller->SetRasterSelection(MakeSelection(selection));
        // An effect that ignores the channel mask has to be blended into all channels, or the
        // reference would keep channels that the effect does write.
        controller->SetChannelMask(effect.keepsChannelMask ? channels : AllChannels);
        Execute<BlendCommand>(run, effect.writesTheBox ? box : original->GetBounds());
        Detach(layer);
        return pixels;
    }

    static Counted<SelectionRasterNode> MakeSelection(Placed const& selection)
    {
        return MakeCounted<SelectionRasterNode>(*selection.mask, selection.maskToSpread);
    }

    static void Detach(Counted<RasterNode> const& layer) { layer->RemoveFromParent(); }
};

/// Columns in bands of 40: none, full, steps, nearly none, nearly full, and mostly full.
Bitmap MakeBands(Format format, int width, int height)
{
    float const full = format == Format::A8 ? 255 : format == Format::A16 ? 65535 : 1;
    // The smallest step away from none or full. For floats 1e-7 is still large enough that 1 -
    // 1e-7 stays below 1.
    float const least = format == Format::AF ? 1e-7f : 1;
    return MakeBitmap(format, width, height, [&](int x, int y) {
        switch (x / 40 % 6) {
        case 0:
            return Pixel{0};
        case 1:
            return Pixel{full};
        case 2:
            // For A8 the steps are 0, 64, 128, 191 and 255. For AF the rounding leaves only 0 and
            // 1: 0.25 becomes 0, while 0.5 and 0.75 become 1.
            return Pixel{std::round(full * static_cast<float>((x + y) % 5) / 4)};
        case 3:
            return Pixel{(x + y) % 3 == 0 ? least : 0};
        case 4:
            return Pixel{(x + y) % 3 == 0 ? full - least : full};
        default:
            return Pixel{(x * 7 + y) % 11 == 0 ? std::round(full / 3) : full};
        }
    });
}

Format const allFormats[]{Format::RGBA8, Format::RGBA16, Format::IA8, Format::IA16,   Format::CMYKA8,
                          Format::LAB16, Format::A8,     Format::A16, Format::RGBAUF, Format::AF};

Format MaskFormatOf(Format format)
{
    return GetFormatInfo(format).maskFormat;
}

TEST_F(SelectedArea, ABandedSelectionPlacedBetweenPixelsBlendsTheWholeLayersResult)
{
    // The mask covers x from 3.5 to 233.5 and y from -2.25 to 297.75. On a layer of 261 by 259 it
    // therefore leaves columns free on both sides and runs past the top and bottom.
    Placed const bands{MakeBands(Format::A8, 230, 300), Transform::Translation(3.5, -2.25)};
    for (Format const format : allFormats) {
        auto const original = MakePattern(format, 261, 259);
        for (Effect const& effect : MakeEffects()) {
            // Channel masks are bit sets, so 1 stands for the first channel alone.
            for (int const channels : {AllChannels, 1}) {
                Placed const selection{MakeBands(MaskFormatOf(format), 230, 300), bands.maskToSpread};
                for (Placed const& placed : {bands, selection}) {
                    auto const expected = Expected(effect, original, {}, placed, channels);
                    EXPECT_TRUE(SamePixels(*Run(effect, original, {}, placed, channels), *expected))
                        << effect.name << " in " << GetFormatInfo(format).name << ", channels " << channels << ", mask "
                        << placed.mask->GetFormatInfo().name;
                }
            }
        }
    }
}

TEST_F(SelectedArea, TheEffectsOfTheWholeLayerChangeAllOfItWhenAllIsSelected)
{
    auto const original = MakePattern(Format::RGBA8, 261, 259);
    // The box given here is smaller than the layer and starts between pixels, yet the result must
    // equal that of a default-made selection.
    auto const all = SelectionRasterNode::CreateSelectAll({10.5, 20, 100, 90});
    auto const effects = MakeEffects();
    for (Effect const& effect : {effects[0], effects[1], effects[3]}) {
        EXPECT_TRUE(SamePixels(*Run(effect, original, {}, all, AllChannels),
                               *Run(effect, original, {}, MakeCounted<SelectionRasterNode>(), AllChannels)))
            << effect.name;
    }
}

TEST_F(SelectedArea, RandomSelectionsOverLayersOfOddSizesBlendTheWholeLayersResult)
{
    // The fixed seed makes a failing round repeatable with the same standard library; how the
    // distribution maps the engine's numbers is left to the library.
    std::mt19937 random(71);
    auto const uniform = [&](int low, int high) { return std::uniform_int_distribution(low, high)(random); };
    // Eighths from 0 to 1 are exact in binary, so the placement itself brings in no rounding.
    auto const fraction = [&] { return uniform(0, 8) / 8.0; };
    auto const effects = MakeEffects();
    for (int round = 0; round < 60; ++round) {
        Format const format = allFormats[uniform(0, std::size(allFormats) - 1)];
        // Gives odd widths from 21 to 301, and the height below odd values from 11 to 301, so rows
        // never divide evenly into groups of an even size.
        int const width = 2 * uniform(10, 150) + 1;
        int const height = 2 * uniform(5, 150) + 1;
        auto const original = uniform(0, 1) ? MakePattern(format, width, height)
                                            : MakeNoise(format, width, height, static_cast<unsigned>(round));
        Format const maskFormat = uniform(0, 2) == 0 ? Format::A8 : MaskFormatOf(format);
        float const full = maskFormat == Format::A8 ? 255 : maskFormat == Format::A16 ? 65535 : 1;
        // The mask may be as small as one pixel or up to 40 pixels larger than the layer in either
        // direction.
        int const maskWidth = uniform(1, width + 40);
        int const maskHeight = uniform(1, height + 40);
        int const kind = uniform(0, 2);
        Bitmap mask;
        if (kind == 0) // soft
            mask = MakeBitmap(maskFormat, maskWidth, maskHeight,
                              [&](int, int) { return Pixel{std::round(full * uniform(0, 255) / 255)}; });
        else if (kind == 1)
            mask = MakeBands(maskFormat, maskWidth, maskHeight);
        else // a solid block inside a margin
            mask = MakeBitmap(maskFormat, maskWidth, maskHeight, [&](int x, int y) {
                // The margin is three pixels on every side, so a mask less than 7 pixels wide or
                // high has no solid block and selects nothing.
                return Pixel{x > 2 && y > 2 && x < maskWidth - 3 && y < maskHeight - 3 ? full : 0};
            });
        // Shifts reach 61 pixels, so a mask can miss a narrow layer altogether, which leads to the
        // early return in Expected.
        auto maskToSpread = Transform::Translation(uniform(-30, 60) + fraction(), uniform(-30, 60) + fraction());
        if (uniform(0, 2) == 0)
            maskToSpread = maskToSpread * Transform::Scale(0.5 + 0.25 * uniform(0, 6), 0.5 + 0.25 * uniform(0, 6));
        Transform const layerTransform =
            uniform(0, 2) == 0 ? Transform::Translation(uniform(-9, 9), uniform(-9, 9)) : Transform();
        // The values 1 to 15 cover the four lowest bits; the fifth channel of CMYKA8 is therefore
        // written only with AllChannels.
        int const channels = uniform(0, 1) ? AllChannels : uniform(1, 15);
        Placed const placed{mask, maskToSpread};
        for (Effect const& effect : effects) {
            auto const expected = Expected(effect, original, layerTransform, placed, channels);
            EXPECT_TRUE(SamePixels(*Run(effect, original, layerTransform, placed, channels), *expected))
                << effect.name << " in round " << round << ": " << GetFormatInfo(format).name << " " << width << "x"
                << height << ", mask " << GetFormatInfo(maskFormat).name << " of kind " << kind << ", channels "
                << channels;
        }
    }
}

} // namespace
