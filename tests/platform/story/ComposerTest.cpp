/*
 * Composes short stories into frames and checks where lines break, which of them overflow and
 * where the outlines land. The expected values follow from the measures of the default font, so
 * another default font or size would change them.
 */
#include "platform/story/Composer.h"
#include "platform/story/Story.h"

#include <gmock/gmock.h>

namespace {

using Kernel::MakeCounted;
using Story::GlyphString;
using testing::ElementsAre;

/// Of the default font at the default size.
constexpr double LineHeight = 12 * 2384.0 / 2048;

// A glyph without a character shows as '#', so it still counts in the expected line.
std::vector<std::string> GetLines(Story::ComposedColumn const& column)
{
    std::vector<std::string> lines;
    for (auto const& line : column.lines) {
        std::u32string text;
        for (auto const& composed : line.glyphs)
            text += composed.glyph->GetCharacter().value_or(U'#');
        lines.push_back(Kernel::ToUtf8(text));
    }
    return lines;
}

TEST(Composer, FlowsThroughColumnsAndFramesAndKeepsTheOverflow)
{
    Story::Story const story(GlyphString("one two three four-fold 00000000 six"));
    // Two columns share 110 less the gap of 10, so each is 50 wide and the second starts at 60. A
    // height of 15 has room for one line of 13.97.
    Story::ColumnFrame const first({0, 0, 110, 15}, 2, 10);
    Story::ColumnFrame const second({0, 100, 50, 130});
    auto const composed = Story::Compose(story, {{&first}, {&second}}, nullptr);

    auto const& columns = composed->GetFrame(0).GetColumns();
    EXPECT_THAT(GetLines(columns[0]), ElementsAre("one two "));
    EXPECT_THAT(GetLines(columns[1]), ElementsAre("three "));
    EXPECT_EQ(columns[1].GetArtOrigin().x, 60);

    auto const& last = composed->GetFrame(1);
    EXPECT_THAT(GetLines(last.GetColumns()[0]), ElementsAre("four-", "fold ", "000000", "00 six\n"));
    // The frame is 30 high and holds two lines, 27.9. The other two are composed and count towards
    // the height of the text box, but give no outlines.
    EXPECT_EQ(std::ranges::count(last.GetColumns()[0].lines, true, &Story::LinePart::isOverflow), 2);
    EXPECT_NEAR(last.GetScaledTextBox().Height(), 4 * LineHeight, 1e-9);
    EXPECT_LT(last.MakeGlyphRuns().at(0).outline->GetBoundingBox().bottom, 130);
}

TEST(Composer, EndsInAFrameWithoutRoom)
{
    Story::Story const story(GlyphString("ab"));
    // No glyph fits into such a frame, yet composing must come to an end and keep the whole text.
    for (double const edge : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN()}) {
        Story::ColumnFrame const frame({0, 0, edge, edge}, 3);
        EXPECT_EQ(Story::Compose(story, {{&frame}}, nullptr)->GetString(story.GetClientAll()), "ab");
    }
}

TEST(Composer, PlacesOneOutlinePerRunOnTheBaseline)
{
    auto const red = MakeCounted<Story::GlyphAtts>();
    red->size = 100;
    red->fill = MakeCounted<Renderer::FillDescriptor>(Renderer::Colour{1, 0, 0});
    Story::Story story(GlyphString("II"));
    // An empty range at 2 inserts the H after both letters, which makes it a run of its own.
    story.ReplaceText({story, {2, 2}}, GlyphString("H"), red);
    Story::ArtFrame const frame({10, 200});
    auto const runs = Story::Compose(story, {{&frame}}, nullptr)->GetFrame(0).MakeGlyphRuns();

    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].outline->GetCurves().size(), 2u);
    EXPECT_EQ(runs[1].atts, red);
    auto const box = runs[1].outline->GetBoundingBox();
    // The bottom of an H rests on the baseline, which runs through the frame's point at y = 200.
    EXPECT_DOUBLE_EQ(box.bottom, 200);
    EXPECT_NEAR(box.Height(), 72.9, 0.1);
    EXPECT_GT(box.left, runs[0].outline->GetBoundingBox().right);
}

} // namespace
