#include "platform/kernel/Properties.h"
#include "platform/story/EditLog.h"
#include "platform/story/IndexMarkGlyph.h"

#include <gmock/gmock.h>
#include <random>

namespace {

using Kernel::MakeCounted;
using Story::GlyphString;

Kernel::Counted<Story::Story> MakeStory(std::string_view text)
{
    return MakeCounted<Story::Story>(GlyphString(text));
}

void EditAtRandom(Story::Story& story, std::mt19937& random)
{
    auto const begin = random() % (story.GetLength() + 1);
    Story::StoryRange const range(story, {begin, std::min<std::size_t>(begin + random() % 6, story.GetLength())});
    switch (random() % 4) {
    case 0:
        story.ReplaceText(range, GlyphString("né\nw"));
        break;
    case 1:
        story.ReplaceText(range, {});
        break;
    case 2:
        story.FormatText(range, Story::TransformDelta(Kernel::Affine::Scale(2, 2)));
        break;
    default:
        story.FormatText(range, *Story::MakeDelta(Story::ParagraphAtt::String::StyleName, std::to_string(begin)));
    }
}

TEST(Story, UndoesAndRedoesAnyEditsExactlyAndSurvivesSaving)
{
    std::mt19937 random(7);
    auto const story = MakeStory("one two\nthree four\nfive");
    for (int round = 0; round < 100; ++round) {
        auto const before = Kernel::SaveArchive(*story);
        Story::EditLog log;
        log.Record(*story, [&] {
            for (int edit = 0; edit < 3; ++edit)
                EditAtRandom(*story, random);
        });
        auto const after = Kernel::SaveArchive(*story);
        log.Undo(*story);
        ASSERT_EQ(Kernel::SaveArchive(*story), before);
        log.Redo(*story);
        ASSERT_EQ(Kernel::SaveArchive(*story), after);
        ASSERT_EQ(Kernel::SaveArchive(*Kernel::LoadArchive(after).front()), after);
    }
}

TEST(Story, KeepsItsClosingBreakWhenALogDoesNotFit)
{
    auto const other = MakeStory("abc");
    Story::EditLog log;
    log.Record(*other, [&] { other->ReplaceText(other->GetClientAll(), {}); });

    for (auto const* text : {"ab", "a"}) {
        auto const story = MakeStory(text);
        log.Redo(*story);
        EXPECT_EQ(story->GetAll().GetString(), std::string(text) + "\n");
    }
}

TEST(Story, FormatsEveryParagraphThatARangeTouches)
{
    auto const story = MakeStory("aa\nbb\ncc\ndd");
    story->FormatText({*story, {4, 7}}, *Story::MakeDelta(Story::ParagraphAtt::String::StyleName, "S"));

    std::vector<std::string> names;
    for (auto const& paragraph : story->GetParagraphs())
        names.push_back(paragraph.atts->styleName);
    EXPECT_THAT(names, testing::ElementsAre("", "S", "S", ""));
}

TEST(Story, FindsAGlyphOnEitherSideOfTheLastEdit)
{
    auto const mark = MakeCounted<Story::IndexMarkGlyph>(MakeCounted<Story::IndexTopic>("T"));
    auto const story = MakeCounted<Story::Story>(GlyphString("abc").Append(mark).Append("def"));
    story->ReplaceText({*story, {0, 2}}, {});
    EXPECT_EQ(story->Find(*mark), 1u);
    story->ReplaceText({*story, {4, 5}}, {});
    EXPECT_EQ(story->Find(*mark), 1u);
    story->ReplaceText({*story, {1, 2}}, {});
    EXPECT_EQ(story->Find(*mark), std::nullopt);
}

TEST(StorySelection, OrdersJoinsAndCutsItsRanges)
{
    auto const story = MakeStory("0123456789");
    Story::Selection const selection(*story, {{8, 99}, {4, 1}, {3, 5}, {5, 6}});

    std::vector<std::string> texts;
    for (auto const& range : selection.GetRanges())
        texts.push_back(range.GetString());
    EXPECT_THAT(texts, testing::ElementsAre("1234", "5", "89"));
}

} // namespace
