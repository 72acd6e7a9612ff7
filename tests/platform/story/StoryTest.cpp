/*
 * Checks a story, which is text with glyph and paragraph attributes and glyphs that stand for
 * objects, against simpler witnesses: archives compared whole, a plain string, a scan glyph by
 * glyph. The random tests edit one story over many rounds, take some of the work back through an
 * EditLog or a Rollback and let the rest build up, so the state that one round leaves is the start
 * of the next. Indices count glyphs, ranges leave out their end, and GetLength leaves out the
 * closing break that GetAll shows. Other tests use weak references to see that attributes are
 * freed with their last holder.
 */
#include "platform/kernel/Properties.h"
#include "platform/kernel/Rollback.h"
#include "platform/kernel/Trace.h"
#include "platform/stock/ReplaceTextCommands.h"
#include "platform/story/CrossReference.h"
#include "platform/story/EditLog.h"
#include "platform/story/IndexMarkGlyph.h"
#include "platform/story/Outline.h"
#include "tests/support/TextTest.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <gmock/gmock.h>
#include <random>

namespace {

using Kernel::MakeCounted;
using Story::GlyphString;

// The text comes without its closing break, which the story adds: "abc" has length 3 and reads
// "abc\n" through GetAll.
Kernel::Counted<Story::Story> MakeStory(std::string_view text)
{
    return MakeCounted<Story::Story>(GlyphString(text));
}

// Makes one edit of up to five glyphs. The begin may equal the length and the end is cut to it, so
// empty ranges and insertions at the very end occur, while the closing break is never inside the
// range.
void EditAtRandom(Story::Story& story, std::mt19937& random)
{
    auto const begin = random() % (story.GetLength() + 1);
    Story::StoryRange const range(story, {begin, std::min<std::size_t>(begin + random() % 6, story.GetLength())});
    switch (random() % 4) {
    // Four glyphs, one of them of two bytes in UTF-8 and one a paragraph break, so that glyph
    // indices differ from byte offsets and paragraphs split.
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
        // The begin serves as the style name, so that edits at different places leave different
        // paragraph attributes and a mix-up between them shows.
        story.FormatText(range, *Story::MakeDelta(Story::ParagraphAtt::String::StyleName, std::to_string(begin)));
    }
}

TEST(Story, UndoesAndRedoesAnyEditsExactlyAndSurvivesSaving)
{
    // The seed is fixed, so a failing run can be repeated.
    std::mt19937 random(7);
    auto const story = MakeStory("one two\nthree four\nfive");
    for (int round = 0; round < 100; ++round) {
        // Archives are compared rather than strings, because they also hold the attributes, which
        // GetString does not show.
        auto const before = Kernel::SaveArchive(*story);
        Story::EditLog log;
        log.Record(*story, [&] {
            for (int edit = 0; edit < 3; ++edit)
                EditAtRandom(*story, random);
        });
        auto const after = Kernel::SaveArchive(*story);
        log.Undo(*story);
        ASSERT_EQ(Kernel::SaveArchive(*story), before);
        // Redo leaves the story in its edited state, so the next round starts from there and the
        // edits pile up over the rounds.
        log.Redo(*story);
        ASSERT_EQ(Kernel::SaveArchive(*story), after);
        ASSERT_EQ(Kernel::SaveArchive(*Kernel::LoadArchive(after).front()), after);
    }
}

TEST(Story, KeepsItsClosingBreakWhenALogDoesNotFit)
{
    auto const other = MakeStory("abc");
    Story::EditLog log;
    // Records the removal of three glyphs, which is more than either of the stories below has
    // before its closing break.
    log.Record(*other, [&] { other->ReplaceText(other->GetClientAll(), {}); });

    // In "ab" the three glyphs would take in the closing break, and in "a" they would run past the
    // end. Both stories must come out as they were.
    for (auto const* text : {"ab", "a"}) {
        auto const story = MakeStory(text);
        log.Redo(*story);
        EXPECT_EQ(story->GetAll().GetString(), std::string(text) + "\n");
    }
}

/// A log that a stored history holds may be of another story. One of its edits that does not fit refuses the whole
/// Undo or Redo, as a limit does, rather than leaving the story half undone.
TEST(Story, ALogThatDoesNotFitChangesNothingAndRefusesItsStep)
{
    auto const recorded = MakeStory("0123456789abcdefghijklmnopqrst");
    Story::EditLog log;
    // The order of the two edits matters. Undo goes backwards and meets the edit at 0 first, which
    // fits a story of ten glyphs, and then the one at 25, which does not; applying them one by one
    // would leave the first done. Redo meets the misfit at once.
    log.Record(*recorded, [&] {
        recorded->ReplaceText({*recorded, {25, 27}}, GlyphString("x"));
        recorded->ReplaceText({*recorded, {0, 3}}, GlyphString("r"));
    });
    for (auto const step : {&Story::EditLog::Undo, &Story::EditLog::Redo}) {
        auto const story = MakeStory("0123456789");
        (log.*step)(*story);
        EXPECT_EQ(story->GetAll().GetString(), "0123456789\n");
        {
            // The first call ran without this Rollback. Now that one is open, the misfit must also
            // mark it as refused, which is how the code around it learns that the step failed.
            Kernel::Rollback rollback;
            (log.*step)(*story);
            EXPECT_EQ(story->GetAll().GetString(), "0123456789\n");
            EXPECT_TRUE(rollback.IsRefused());
        }
    }
}

using StoredTextStep = TextTest;

/// A stored step whose log no longer fits its story, as when the file was made of another one: the queue takes its
/// Undo and its Redo back whole, and the step stays where it was.
TEST_F(StoredTextStep, ThatDoesNotFitItsStoryIsRefusedWhole)
{
    auto text = AddText("0123456789abcdefghijklmnopqrst");
    SelectRanges(text, {{0, 3}, {25, 27}});
    ASSERT_EQ(Execute<DeleteTextCommand>(), Outcome::Stacked);
    // After reloading, the text node has to be fetched again from the spread, as the pointer from
    // AddText belongs to the document before.
    Reload();
    text = CachedInterfaceCast<FrameTextNode>(controller->GetCurrentSpread()->GetFirstChild());
    auto& story = text->GetMutableStory();
    // Changes the story directly and not through a command, so the queue gets no step of its own
    // for it and the stored one stays the latest.
    story.ReplaceText(story.GetClientAll(), Story::GlyphString("0123456789"));
    Kernel::TraceSession const quiet([](std::string_view) {});
    EXPECT_FALSE(Undo());
    EXPECT_EQ(Markup(*text), "0123456789");
    EXPECT_EQ(controller->GetQueue().GetUndoCount(), 1u);
    // The refused Undo left the step on the undo side, where Redo would find nothing. The same
    // entries with the position 0 make the step count as undone.
    controller->GetQueue().SetHistory({controller->GetQueue().GetHistory().entries, 0});
    EXPECT_FALSE(Redo());
    EXPECT_EQ(Markup(*text), "0123456789");
}

TEST(Story, FormatsEveryParagraphThatARangeTouches)
{
    auto const story = MakeStory("aa\nbb\ncc\ndd");
    // The range holds the second "b" at 4, the break at 5 and the first "c" at 6. It covers
    // neither paragraph whole, yet both take the style.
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
    // The mark stands at 3. Removing two glyphs before it moves it to 1; the next edit removes the
    // "f" behind it and must leave it there; the last removes the mark itself.
    story->ReplaceText({*story, {0, 2}}, {});
    EXPECT_EQ(story->Find(*mark), 1u);
    story->ReplaceText({*story, {4, 5}}, {});
    EXPECT_EQ(story->Find(*mark), 1u);
    story->ReplaceText({*story, {1, 2}}, {});
    EXPECT_EQ(story->Find(*mark), std::nullopt);
}

/// Letters that run through the alphabet, so that a glyph in the wrong place shows; paragraphs now and then.
std::string LongText(std::size_t length, char first)
{
    std::string text;
    // Breaks fall at 699, 1399 and so on. The letters start from the index and not from the last
    // break, so equal columns of two paragraphs differ.
    for (std::size_t index = 0; index < length; ++index)
        text += index % 700 == 699 ? '\n' : static_cast<char>(first + index % 26);
    return text;
}

// Edits of every length anywhere in a story long enough to be kept in many pieces, so that they fall within one, run
// over several and leave some too short; a part of them is taken back by a rollback or an edit log.
TEST(Story, EditsALongStoryAnywhereAndTakesBackExactlyWhatWasDone)
{
    std::mt19937 random(11);
    auto const story = MakeStory(LongText(30'000, 'a'));
    // The model includes the closing break. Edits end at GetLength at the latest, so the break
    // stays last in both. All the text is ASCII, so a glyph index is also a byte offset in the
    // model.
    auto model = story->GetAll().GetString();
    for (int round = 0; round < 150; ++round) {
        auto const before = Kernel::SaveArchive(*story);
        auto const modelBefore = model;
        Story::EditLog log;
        // Has to be open before the edits are made, since it takes back what happens while it is
        // open.
        Kernel::Rollback rollback;
        log.Record(*story, [&] {
            for (auto edits = random() % 4 + 1; edits > 0; --edits) {
                auto const length = story->GetLength();
                auto const begin = random() % (length + 1);
                // About a third of the edits span up to 2999 glyphs and insert up to 2499; the
                // others touch two at most.
                auto const wide = random() % 3 == 0;
                auto const end = std::min<std::size_t>(begin + random() % (wide ? 3000 : 3), length);
                if (random() % 5 == 0) {
                    story->FormatText({*story, {begin, end}}, Story::TransformDelta(Kernel::Affine::Scale(2, 2)));
                    // Formatting leaves the characters alone, so the model needs no change.
                    continue;
                }
                auto const text = LongText(random() % (wide ? 2500 : 3), static_cast<char>('A' + round % 26));
                story->ReplaceText({*story, {begin, end}}, GlyphString(text));
                model.replace(begin, end - begin, text);
            }
        });
        ASSERT_EQ(story->GetAll().GetString(), model);
        auto const after = Kernel::SaveArchive(*story);
        if (round % 3 == 0) {
            rollback.Undo();
            ASSERT_EQ(Kernel::SaveArchive(*story), before);
            // The story is back at the start of the round, and the model must go back with it or
            // the next comparison would fail.
            model = modelBefore;
            continue;
        }
        rollback.Commit();
        // Undo and Redo end in the state that the model already describes, so the model stays as
        // it is.
        log.Undo(*story);
        ASSERT_EQ(Kernel::SaveArchive(*story), before);
        log.Redo(*story);
        ASSERT_EQ(Kernel::SaveArchive(*story), after);
    }
    ASSERT_EQ(Kernel::SaveArchive(*Kernel::LoadArchive(Kernel::SaveArchive(*story)).front()),
              Kernel::SaveArchive(*story));
}

TEST(Story, FindsAGlyphFarFromTheLastEdit)
{
    auto const mark = MakeCounted<Story::IndexMarkGlyph>(MakeCounted<Story::IndexTopic>("T"));
    auto const story =
        MakeCounted<Story::Story>(GlyphString(LongText(20'000, 'a')).Append(mark).Append(LongText(20'000, 'a')));
    // The mark stands at 20'000 of 40'001 glyphs. This edit lies far behind it and must not move
    // it; the one at 0 lies far before it and moves it down by one.
    story->ReplaceText({*story, {39'000, 39'001}}, {});
    EXPECT_EQ(story->Find(*mark), 20'000u);
    story->ReplaceText({*story, {0, 1}}, {});
    EXPECT_EQ(story->Find(*mark), 19'999u);
}

/// Where the glyphs without a character stand, glyph by glyph.
std::vector<std::size_t> ScanForObjects(Story::Story const& story)
{
    std::vector<std::size_t> found;
    // The bound is inclusive, because the closing break stands at GetLength and is a glyph that
    // can be read too.
    for (std::size_t index = 0; index <= story.GetLength(); ++index) {
        if (!story.GetGlyph(index).GetCharacter())
            found.push_back(index);
    }
    return found;
}

// The story counts its marks and fields piece by piece, and each edit, its rollback and its log must keep the count, or
// a search for them would pass one by.
TEST(Story, FindsEveryGlyphWithoutACharacterThroughEditsTakenBackOrNot)
{
    std::mt19937 random(5);
    auto const story = MakeStory(LongText(20'000, 'a'));
    // Holds each mark that was made, also those that later edits remove, so that Find can be asked
    // about them at the end.
    std::vector<Kernel::Counted<Story::IndexMarkGlyph>> marks;
    for (int round = 0; round < 120; ++round) {
        Story::EditLog log;
        Kernel::Rollback rollback;
        log.Record(*story, [&] {
            for (auto edits = random() % 3 + 1; edits > 0; --edits) {
                auto const begin = random() % (story->GetLength() + 1);
                auto const end =
                    std::min<std::size_t>(begin + random() % (random() % 3 == 0 ? 3000 : 3), story->GetLength());
                GlyphString text(LongText(random() % 1500, 'A'));
                if (random() % 2 == 0)
                    text.Append(marks.emplace_back(MakeCounted<Story::IndexMarkGlyph>()));
                story->ReplaceText({*story, {begin, end}}, text);
            }
        });
        // Rounds go in threes: 0 is rolled back, 1 is committed and then undone and redone through
        // the log, 2 is just committed.
        if (round % 3 == 0)
            rollback.Undo();
        else
            rollback.Commit();
        if (round % 3 == 1) {
            log.Undo(*story);
            ASSERT_EQ(story->FindObjectGlyphs(), ScanForObjects(*story)) << "round " << round;
            log.Redo(*story);
        }
        ASSERT_EQ(story->FindObjectGlyphs(), ScanForObjects(*story)) << "round " << round;
    }
    // Each mark that is found must be the very glyph at its index, and their number must match the
    // list, so the list holds neither extras nor gaps. The last check makes sure that enough marks
    // survived for this to mean something.
    std::size_t present = 0;
    for (auto const& mark : marks) {
        auto const found = story->Find(*mark);
        if (found) {
            EXPECT_EQ(&story->GetGlyph(*found), mark.Get());
            ++present;
        }
    }
    EXPECT_EQ(present, story->FindObjectGlyphs().size());
    EXPECT_GT(present, 10u);
}

TEST(StorySelection, OrdersJoinsAndCutsItsRanges)
{
    auto const story = MakeStory("0123456789");
    // {8, 99} is cut to the ten glyphs and gives "89". {4, 1} is turned round to {1, 4} and
    // overlaps {3, 5}, which makes "1234". {5, 6} just touches that one and stays a range of its
    // own.
    Story::Selection const selection(*story, {{8, 99}, {4, 1}, {3, 5}, {5, 6}});

    std::vector<std::string> texts;
    for (auto const& range : selection.GetRanges())
        texts.push_back(range.GetString());
    EXPECT_THAT(texts, testing::ElementsAre("1234", "5", "89"));
}

// The outline is found again for every state of the text, also for one that an edit reaches after another edit was
// taken back, and it holds what a pass over the paragraphs and glyphs finds.
TEST(Story, TheOutlineFollowsEveryEditAlsoAfterOneTakenBack)
{
    auto const story = MakeStory("Owls\nBody\nBats\nEnd");
    auto const heading = Story::MakeDelta(Story::ParagraphAtt::String::StyleName, "Heading 1");
    // An empty range still formats the paragraph in which it stands.
    story->FormatText({*story, {0, 0}}, *heading);
    auto const headings = [&] {
        auto const outline = story->GetOutline();
        auto const found = outline->paragraphsByStyle.find("Heading 1");
        std::vector<std::size_t> begins;
        // A style that no paragraph uses has no entry in the map, which here counts as an empty
        // list.
        for (auto const& range : found == outline->paragraphsByStyle.end() ? decltype(found->second){} : found->second)
            begins.push_back(range.begin);
        return begins;
    };
    EXPECT_EQ(headings(), std::vector<std::size_t>{0});
    {
        // Is never committed, so the end of the scope takes the heading at 5 back.
        Kernel::Rollback const rollback;
        story->FormatText({*story, {5, 5}}, *heading);
        EXPECT_EQ(headings(), (std::vector<std::size_t>{0, 5}));
    }
    // This is again one edit after the same state, but another one. An outline kept from the edit
    // taken back would wrongly show 5 here.
    story->FormatText({*story, {10, 10}}, *heading);
    EXPECT_EQ(headings(), (std::vector<std::size_t>{0, 10}));

    // Two glyphs go in at the front: the anchor lands at 1, and the heading at 10 moves to 12.
    story->ReplaceText({*story, {0, 0}}, GlyphString("x").Append(MakeCounted<Story::AnchorGlyph>()));
    EXPECT_EQ(story->GetOutline()->anchors, std::vector<std::size_t>{1});
    EXPECT_EQ(headings(), (std::vector<std::size_t>{0, 12}));
    std::vector<Story::SelectionRange> paragraphs;
    for (auto const& paragraph : story->GetParagraphs())
        paragraphs.push_back(paragraph.range);
    // Each range includes its break, so the first is "x", the anchor, "Owls" and the break, seven
    // glyphs; the last ends with the closing break.
    EXPECT_EQ(paragraphs, (std::vector<Story::SelectionRange>{{0, 7}, {7, 12}, {12, 17}, {17, 21}}));
}

TEST(Story, LetsGoOfEachAttributeAsOftenAsItHeldItThroughCopiesEditsAndSaving)
{
    auto const makeAtts = [](double size) {
        auto atts = MakeCounted<Story::GlyphAtts>();
        atts->size = size;
        return Kernel::Counted<Story::GlyphAtts const>(atts);
    };
    auto big = makeAtts(20);
    auto paragraph = Kernel::Counted<Story::ParagraphAtts const>(MakeCounted<Story::ParagraphAtts>());
    // Lock gives nothing once the last counted reference is gone, so these show the moment of
    // release without delaying it.
    Kernel::Weak const bigGone(big);
    Kernel::Weak const paragraphGone(paragraph);
    std::optional<Kernel::Counted<Story::Story>> clone;
    {
        auto story = MakeCounted<Story::Story>(GlyphString(std::string(3'000, 'a') + "\nb"), big, paragraph);
        // Runs of the two sizes in turn, and one paragraph break with the attributes of another paragraph.
        auto const small = makeAtts(8);
        // Begins at 100, 400 and so on to 1900: seven small runs, which cut the big one into
        // eight. That is the 15 expected after loading.
        for (std::size_t begin = 100; begin < 2'000; begin += 300)
            story->FormatGlyphs({begin, begin + 100}, [&](Story::GlyphAtts const&) { return small; });
        auto const other = MakeCounted<Story::ParagraphAtts>();
        other->styleName = "Other";
        // A break carries the attributes of the paragraph that it ends, so the first 50 glyphs
        // become a paragraph styled "Other" and the rest keeps its own.
        story->ReplaceText({*story, {50, 50}}, GlyphString("\n"), big, other);
        clone = story->Clone();
        auto const loaded = Kernel::LoadArchive(Kernel::SaveArchive(*story));
        auto const* const reopened = CachedInterfaceCast<Story::Story>(loaded.front().Get());
        ASSERT_TRUE(reopened);
        EXPECT_EQ(reopened->GetAttributeRuns(reopened->GetAll().GetIndices()).size(), 15u);
        std::vector<Kernel::String> styles;
        for (auto const& each : reopened->GetParagraphs())
            styles.push_back(each.atts->styleName);
        EXPECT_EQ(styles, (std::vector<Kernel::String>{"Other", "", ""}));
    }
    // With the story, its loaded copy and these references gone, the clone is the last holder.
    // Counting too few would free the attributes now, and counting too many would keep them after
    // the clone is reset.
    big = nullptr;
    paragraph = nullptr;
    EXPECT_TRUE(bigGone.Lock()) << "the clone still shows it";
    EXPECT_TRUE(paragraphGone.Lock());
    clone.reset();
    EXPECT_FALSE(bigGone.Lock());
    EXPECT_FALSE(paragraphGone.Lock());
}

} // namespace

// A file may give a run of attributes any length. Counting the attributes for more glyphs than the text holds once
// reached the count's top bit, after which they were never freed.
TEST(Story, ARunLongerThanItsTextLeavesItsAttributesFreeable)
{
    // The number of glyphs with the closing break, which is why the text is one shorter. It is
    // uncommon enough for its eight bytes to be searched for in the archive.
    constexpr std::uint64_t length = 12'345;
    auto bytes = Kernel::SaveArchive(*MakeStory(std::string(length - 1, 'a')));
    std::array<unsigned char, 8> value{};
    std::memcpy(value.data(), &length, sizeof length);
    auto const at = std::search(bytes.begin(), bytes.end(), value.begin(), value.end());
    ASSERT_NE(at, bytes.end());
    for (std::uint64_t const hostile : {length + 1, std::uint64_t{1} << 63, ~std::uint64_t{0}}) {
        auto patched = bytes;
        // The offset comes from the untouched bytes, as the iterator belongs to them and not to
        // the copy.
        std::memcpy(&patched[static_cast<std::size_t>(at - bytes.begin())], &hostile, sizeof hostile);
        Kernel::Weak<Story::GlyphAtts const> atts;
        // The loader may refuse the file or read it with the length put right; both pass. The weak
        // reference lives outside the block, so it is asked after the story is gone, and it is
        // still empty if loading threw.
        try {
            auto const story = CachedInterfaceCast<Story::Story>(Kernel::LoadArchive(patched).front());
            ASSERT_TRUE(story);
            EXPECT_EQ(story->GetLength(), length - 1);
            atts = Kernel::Counted<Story::GlyphAtts const>(story->GetGlyphAtts(0));
        } catch (Kernel::LoadException const&) {
        }
        EXPECT_FALSE(atts.Lock()) << hostile;
    }
}
