/*
 * Composes one story on four threads and on the calling one, and expects equal bounds for the
 * first glyph run's outline.
 */
#include "platform/story/Composer.h"
#include "platform/story/Story.h"

#include <future>
#include <gtest/gtest.h>

namespace {

TEST(Composer, GivesEveryThreadTheSameOutlines)
{
    Story::Story const story(Story::GlyphString("Příliš ").Append(Kernel::MakeCounted<Story::FillerTextGlyph>()));
    Story::ColumnFrame const frame({0, 0, 100, 500});
    auto const measure = [&] {
        return Story::Compose(story, {{&frame}}, nullptr)->GetFrame(0).MakeGlyphRuns().at(0).outline->GetBoundingBox();
    };

    // All four tasks start before any result is awaited, so they can overlap.
    std::vector<std::future<Kernel::RectT<double>>> boxes(4);
    for (auto& box : boxes)
        box = std::async(std::launch::async, measure);
    for (auto& box : boxes)
        EXPECT_EQ(box.get(), measure());
}

} // namespace
