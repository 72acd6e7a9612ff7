#include "platform/kernel/Timer.h"
#include "raster/effects/dither/ErrorDiffusionDither.h"
#include "raster/effects/dither/RasterWebSafeDitherCommand.h"
#include "raster/pipeline/driver/ProcessEntry.h"
#include "tests/support/RasterTest.h"

#include <atomic>
#include <random>
#include <thread>

using namespace Raster;
using namespace Testing;

namespace {

using Colour = DynamicPalette::Colour;

/// Mostly opaque, so that errors travel far; the rest not, so that they also stop.
Bitmap MakeRandomPicture(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    return MakeBitmap(Format::RGBA16, width, height, [&](int, int) {
        auto const sample = [&] { return static_cast<float>(random() % 65536); };
        return Pixel{sample(), sample(), sample(), random() % 8 ? 65535.0f : sample()};
    });
}

/// The dither as it is defined: pixel after pixel, each error shared out at once, floored and clamped share by share.
/// `level` is where colours are chosen from, when it is not the picture itself. A pass that an abort stops before row
/// `stop` leaves that row with the errors from above, and the rows below as they were.
Bitmap DitherOneByOne(DynamicBitmap const& original, DynamicBitmap const* level, PixelRect const& rect,
                      std::optional<int> stop = {})
{
    std::vector<Pixel> pixels;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x)
            pixels.push_back(PixelAt(original, x, y));
    }
    auto const pixel = [&](int x, int y) -> Pixel& {
        return pixels[static_cast<std::size_t>((y - rect.top) * rect.Width() + x - rect.left)];
    };
    auto const share = [&](int x, int y, std::array<int, 4> const& error, int weight) {
        if (x < rect.left || x >= rect.right || y >= rect.bottom)
            return;
        for (std::size_t channel = 0; channel < 4; ++channel) {
            int const value = static_cast<int>(pixel(x, y)[channel]) + (error[channel] * weight >> 4);
            pixel(x, y)[channel] = static_cast<float>(std::clamp(value, 0, 65535));
        }
    };
    auto const toColour = [](Pixel const& p) {
        return Colour{static_cast<std::uint16_t>(p[0]), static_cast<std::uint16_t>(p[1]),
                      static_cast<std::uint16_t>(p[2]), static_cast<std::uint16_t>(p[3])};
    };
    for (int y = rect.top; y < stop.value_or(rect.bottom); ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            Pixel const held = pixel(x, y);
            Pixel const read = level ? PixelAt(*level, x / 2, y / 2) : held;
            Colour const chosen = NearestWebSafeColour(toColour(read));
            std::array<int, 4> error{};
            for (std::size_t channel = 0; channel < 4; ++channel) {
                error[channel] = static_cast<int>(held[channel]) - chosen[channel];
                pixel(x, y)[channel] = chosen[channel];
            }
            if (chosen[3] == 0 || error[0] + error[1] + error[2] + error[3] == 0)
                continue;
            share(x + 1, y, error, 7);
            share(x - 1, y + 1, error, 3);
            share(x, y + 1, error, 5);
            share(x + 1, y + 1, error, 1);
        }
    }
    return MakeBitmap(Format::RGBA16, original.GetWidth(), original.GetHeight(),
                      [&](int x, int y) { return Inside(rect, x, y) ? pixel(x, y) : PixelAt(original, x, y); });
}

TEST(DitherThreads, AnyNumberOfWorkersGivesTheBytesOfOnePassRowAfterRow)
{
    struct Case
    {
        char const* name;
        int width;
        int height;
        PixelRect rect;
        bool fromMipmap;
    };
    // Odd sizes, across the edges of tiles in both directions; and wide enough for a band for every worker, with the
    // errors at their edges passed on.
    Case const cases[]{
        {"whole", 301, 263, {0, 0, 301, 263}, false},
        {"part", 301, 263, {37, 5, 290, 261}, false},
        {"from a mipmap level", 301, 263, {0, 0, 301, 263}, true},
        {"wide, in many bands", 1500, 40, {45, 3, 1490, 39}, false},
    };
    for (Case const& test : cases) {
        auto const original = MakeRandomPicture(test.width, test.height, 7);
        auto source = original;
        if (test.fromMipmap) {
            source = Kernel::MakeCounted<DynamicBitmap>(test.width, test.height, Format::RGBA16);
            source->SetMipmap(1, MakeRandomPicture((test.width + 1) / 2, (test.height + 1) / 2, 8));
            source->SetMipmapOnly(true);
        }
        auto const expected =
            DitherOneByOne(*original, test.fromMipmap ? source->GetMipmap(1).Get() : nullptr, test.rect);
        for (int const workers : {1, 2, 5, 15, Kernel::Dispatch::AllThreads}) {
            auto const destination = original->Clone();
            ProcessContext context{{&test.rect}};
            ProcessEntry(ErrorDiffusionDither(MakeWebSafePalette(), workers), *destination,
                         test.fromMipmap ? *source : *destination, context);
            EXPECT_TRUE(BytesOf(*destination) == BytesOf(*expected)) << test.name << ", " << workers << " workers";
            EXPECT_FALSE(HasReferencedTiles(*destination) || HasReferencedTiles(*source));
        }
    }
}

TEST(DitherThreads, KeepsTheBytesOnAMachineBusierThanItHasCores)
{
    // A thread that keeps each core busy, beside the workers, so that rows are put off and workers leave.
    std::atomic<bool> stop{false};
    std::vector<std::thread> load;
    for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i)
        load.emplace_back([&] {
            while (!stop.load(std::memory_order_relaxed)) {
            }
        });
    auto const original = MakeRandomPicture(301, 263, 11);
    PixelRect const rect{0, 0, 301, 263};
    auto const expected = DitherOneByOne(*original, nullptr, rect);
    for (int const workers : {2, 15, 40}) {
        auto const bitmap = original->Clone();
        ProcessContext context;
        ProcessEntry(ErrorDiffusionDither(MakeWebSafePalette(), workers), *bitmap, *bitmap, context);
        EXPECT_TRUE(BytesOf(*bitmap) == BytesOf(*expected)) << workers << " workers";
    }
    stop = true;
    for (auto& thread : load)
        thread.join();
}

/// The rows from the top that hold what the whole pass gives them.
int CountFinishedRows(DynamicBitmap const& bitmap, DynamicBitmap const& finished)
{
    int rows = 0;
    for (bool same = true; same && rows < bitmap.GetHeight(); rows += same) {
        for (int x = 0; same && x < bitmap.GetWidth(); ++x)
            same = PixelAt(bitmap, x, rows) == PixelAt(finished, x, rows);
    }
    return rows;
}

/// However busy the machine: each attempt moves the moment of the abort towards the middle of the run.
constexpr int MaxAbortAttempts = 30;

TEST(DitherThreads, AnAbortInTheMiddleLeavesWhatAPassStoppedAtARowLeaves)
{
    auto const original = MakeRandomPicture(300, 270, 5);
    PixelRect const rect{0, 0, 300, 270};
    auto const finished = DitherOneByOne(*original, nullptr, rect);
    for (int const workers : {2, 15}) {
        Kernel::Timer const timer;
        auto const whole = original->Clone();
        ProcessContext context;
        ProcessEntry(ErrorDiffusionDither(MakeWebSafePalette(), workers), *whole, *whole, context);
        // Sooner after an abort before the first row, later after one that came when all was done, until one comes
        // while rows are under way. However it comes, the bytes are those of a pass that stopped at a row.
        auto delay = std::chrono::duration<double, std::milli>(timer.GetMilliseconds()) / 3;
        int stoppedInTheMiddle = 0;
        for (int attempt = 0; attempt < MaxAbortAttempts && stoppedInTheMiddle == 0; ++attempt) {
            auto const bitmap = original->Clone();
            bool abort = false;
            std::thread aborter([&] {
                std::this_thread::sleep_for(delay);
                Kernel::SetAborted(&abort);
            });
            ProcessContext aborted{{nullptr, &abort}};
            ProcessEntry(ErrorDiffusionDither(MakeWebSafePalette(), workers), *bitmap, *bitmap, aborted);
            aborter.join();
            int const stop = CountFinishedRows(*bitmap, *finished);
            EXPECT_TRUE(BytesOf(*bitmap) == BytesOf(*DitherOneByOne(*original, nullptr, rect, stop)))
                << workers << " workers, stopped before row " << stop;
            EXPECT_FALSE(HasReferencedTiles(*bitmap));
            stoppedInTheMiddle += stop > 0 && stop < rect.bottom;
            delay = stop == 0 ? delay * 2 : delay / 2;
        }
        EXPECT_GT(stoppedInTheMiddle, 0) << workers << " workers";
    }
}

TEST(DitherThreads, AnAbortBeforeTheFirstRowChangesNothing)
{
    auto const original = MakeRandomPicture(130, 20, 3);
    auto const bitmap = original->Clone();
    bool abort = true;
    ProcessContext context{{nullptr, &abort}};
    ProcessEntry(ErrorDiffusionDither(MakeWebSafePalette(), 4), *bitmap, *bitmap, context);
    EXPECT_TRUE(BytesOf(*bitmap) == BytesOf(*original));
}

using DitherCommandThreads = RasterTest;

/// Samples of every value that the format holds, nearly all opaque.
Bitmap MakeLayer(Format format, int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    FormatInfo const& info = GetFormatInfo(format);
    float const full = info.sampleSize == 4 ? 1.0f : info.sampleSize == 2 ? 65535.0f : 255.0f;
    return MakeBitmap(format, width, height, [&](int, int) {
        Pixel pixel(static_cast<std::size_t>(info.channels));
        for (int channel = 0; channel < info.channels; ++channel)
            pixel[static_cast<std::size_t>(channel)] = static_cast<float>(random() % 1001) / 1000 * full;
        if (random() % 8)
            pixel.back() = full;
        return pixel;
    });
}

TEST_F(DitherCommandThreads, AllCoresGiveTheBytesOfOneThreadInEveryFormatAndRoute)
{
    struct Route
    {
        char const* name;
        std::function<void()> select;
    };
    Route const routes[]{
        {"whole", [&] { controller->SetRasterSelection({}); }},
        {"part",
         [&] {
             SelectPixels({21, 9, 260, 250});
         }},
        {"under a selection",
         [&] {
             SelectPixels(MakeBitmap(Format::A8, 250, 240, [](int x, int y) { return Pixel{float((x * y) % 256)}; }),
                          Geometry::Transform::Translation(3, 7));
         }},
    };
    for (Format const format :
         {Format::RGBA8, Format::RGBA16, Format::RGBAUF, Format::IA8, Format::IA16, Format::CMYKA8, Format::LAB16}) {
        auto const original = MakeLayer(format, 301, 263, static_cast<unsigned>(format));
        for (Route const& route : routes) {
            auto const dither = [&](int threads) {
                auto const bitmap = original->Clone();
                AddLayer(bitmap);
                route.select();
                Kernel::Dispatch::SetThreadLimit(threads);
                EXPECT_EQ(Execute<Commands::RasterWebSafeDitherCommand>(), Outcome::Stacked);
                Kernel::Dispatch::SetThreadLimit(Kernel::Dispatch::AllThreads);
                return BytesOf(*bitmap);
            };
            auto const oneThread = dither(1);
            EXPECT_FALSE(oneThread == BytesOf(*original));
            EXPECT_TRUE(dither(Kernel::Dispatch::AllThreads) == oneThread)
                << GetFormatInfo(format).name << ", " << route.name;
        }
    }
}

} // namespace
