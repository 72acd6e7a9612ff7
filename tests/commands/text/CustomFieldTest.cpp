/*
 * Checks the commands that create, rename, fill and delete custom fields, together with the text
 * that shows them. Creating a field from a selection replaces the text by a single field glyph,
 * and deleting the field writes its value back into the stories that use it. Outcome tells whether
 * a command became a step of its own or was absorbed by the one before, which decides how many
 * Undo calls a test needs. In Markup a field appears as its identifier in braces.
 */
#include "commands/text/AddCustomFieldCommand.h"
#include "commands/text/CreateCustomFieldFromTextCommand.h"
#include "commands/text/DeleteCustomFieldCommand.h"
#include "commands/text/RenameCustomFieldCommand.h"
#include "platform/stock/SetCustomFieldValueCommand.h"
#include "tests/support/TextTest.h"

using namespace Commands;
using Ranges = std::vector<Story::SelectionRange>;

namespace {

struct CustomField : TextTest
{
    CustomFieldSource& fields = document->GetCustomFieldSource();
};

TEST_F(CustomField, TextBecomesAFieldAndThenTextAgain)
{
    auto const frame = AddText("Pay Total amount now");
    std::string name;
    std::string value;
    // The range 3 to 17 takes in the blanks on both sides of "Total amount". The value drops them
    // and the name is its first word.
    CreateCustomFieldFromTextCommand::GetSuggestedNameAndValue(SelectRanges(frame, {{3, 17}}), name, value);
    EXPECT_EQ(name, "Total");
    EXPECT_EQ(value, "Total amount");

    CheckLifeCycle(MakeCounted<CreateCustomFieldFromTextCommand>("g", name, value));
    // The blanks are replaced along with the words, so deleting the field later does not bring
    // them back; undo does.
    EXPECT_EQ(Markup(*frame), "Pay{g}now");
    EXPECT_EQ(SelectedRanges(), (Ranges{{3, 4}}));
    EXPECT_EQ(NotificationNames().back(), "AvailableFieldsChanged");
    EXPECT_TRUE(FindNotification<AvailableFieldsChangedNotification>()->IsFieldAdded());

    CheckLifeCycle(MakeCounted<DeleteCustomFieldCommand>("g"));
    EXPECT_EQ(Markup(*frame), "PayTotal amountnow");
    // The value has 12 characters, so the selection grows from one glyph at 3 to the range 3 to
    // 15.
    EXPECT_EQ(SelectedRanges(), (Ranges{{3, 15}}));
    EXPECT_EQ(NotificationNames().front(), "AvailableFieldsChanged");
    EXPECT_FALSE(FindNotification<AvailableFieldsChangedNotification>()->IsFieldAdded());

    Undo();
    Undo();
    EXPECT_EQ(Markup(*frame), "Pay Total amount now");
    EXPECT_FALSE(fields.HasField("g"));
}

TEST_F(CustomField, OnlyOneRangeOfPlainTextQualifies)
{
    fields.AddField("g", "n", "shown");
    auto const frame = AddText("ab  {g}\ncd");
    // The field counts as one glyph at 4 and the break is at 5, so 7 lies between c and d.
    frame->GetMutableStory().ReplaceText({frame->GetStory(), {7, 7}},
                                         Story::GlyphString(MakeCounted<Story::FillerTextGlyph>()));
    // Text and a lone field qualify. Refused in turn are two blanks, an empty range, a range
    // across the paragraph end, one that holds the filler, two ranges, and none.
    std::pair<Ranges, bool> const cases[]{
        {{{0, 3}}, true},  {{{4, 5}}, true},  {{{2, 4}}, false},         {{{1, 1}}, false},
        {{{4, 7}}, false}, {{{6, 9}}, false}, {{{0, 1}, {4, 5}}, false}, {{}, false},
    };
    for (auto const& [ranges, expected] : cases) {
        EXPECT_EQ(CreateCustomFieldFromTextCommand::CanCreateCustomFieldFromSelection(SelectText(frame, ranges)),
                  expected)
            << &ranges - &cases[0].first;
    }

    // A selection without text must leave both outputs untouched, so one string can serve for the
    // two.
    std::string kept = "kept";
    CreateCustomFieldFromTextCommand::GetSuggestedNameAndValue(Select({AddRectangle(spread, "r")}), kept, kept);
    EXPECT_EQ(kept, "kept");
}

TEST_F(CustomField, DeletingExpandsOnlyThatFieldAndEachStoryOnce)
{
    fields.AddField("a", "A", "1\n2");
    fields.AddField("b", "B", "3");
    auto const first = AddText("{a}{b}{a}{a}.");
    auto const linked = AddText("");
    linked->LinkAfter(*first);
    auto const other = AddText("x{a}");

    CheckLifeCycle(MakeCounted<DeleteCustomFieldCommand>("a"));
    // linked shows the story of first, where each {a} turns into two lines and {b} stays a field.
    EXPECT_EQ(Markup(*linked), "1\n2{b}1\n21\n2.");
    EXPECT_EQ(Markup(*other), "x1\n2");
    // There are three frames but two stories, and a story is reported once however many frames
    // show it.
    EXPECT_EQ(std::ranges::count(NotificationNames(), "StoryChanged"), 2);
    EXPECT_EQ(std::ranges::count(NotificationNames(), "NodesChanged"), 1);
}

TEST_F(CustomField, AddingAbsorbsChangesOfItsOwnFieldOnly)
{
    fields.AddField("other", "o", "o");
    // The second adder needs selected text; the first does not use it.
    SelectRanges(AddText("some text"), {{0, 4}});
    Counted<DocumentCommand> const adders[]{MakeCounted<AddCustomFieldCommand>("g", "n", "v"),
                                            MakeCounted<CreateCustomFieldFromTextCommand>("g", "n", "v")};
    for (auto const& add : adders) {
        Execute(add);
        EXPECT_EQ(Execute<RenameCustomFieldCommand>("g", "name"), Outcome::Merged);
        EXPECT_EQ(Execute<SetCustomFieldValueCommand>("g", "value"), Outcome::Merged);
        EXPECT_EQ(Execute<SetCustomFieldValueCommand>("other", "value"), Outcome::Stacked);
        // The first Undo takes back the change of "other", the second the adder with the rename
        // and value it absorbed. One Redo therefore brings back "name value".
        Undo();
        Undo();
        Redo();
        EXPECT_EQ(fields.GetFieldName("g") + " " + fields.GetFieldValue("g"), "name value");
        // Removes "g" again, so that the second adder starts without the field as the first did.
        Undo();
        EXPECT_FALSE(fields.HasField("g"));
    }
}

TEST_F(CustomField, MergedRenamesUndoToTheFirstName)
{
    CheckLifeCycle(MakeCounted<AddCustomFieldCommand>("g", "first", "v"));
    CheckLifeCycle(MakeCounted<SetCustomFieldValueCommand>("g", "w"));
    CheckLifeCycle(MakeCounted<RenameCustomFieldCommand>("g", "second"));
    Execute<RenameCustomFieldCommand>("g", "third");
    EXPECT_EQ(Execute<RenameCustomFieldCommand>("g", "fourth"), Outcome::Merged);
    EXPECT_EQ(Execute<RenameCustomFieldCommand>("h", "fifth"), Outcome::Stacked);
    // The first Undo takes back the rename of "h", the second "third" and "fourth" as one step,
    // which leads back to "second".
    Undo();
    Undo();
    EXPECT_EQ(fields.GetFieldName("g"), "second");
}

TEST_F(CustomField, UndoLeavesAloneWhatDoDidNotChange)
{
    fields.AddField("g", "n", "v");
    // "g" exists already, so adding it does nothing, and undo must not delete the field that was
    // there before.
    ExpectNoEffect(MakeCounted<AddCustomFieldCommand>("g", "other", "other"));
    ExpectNoEffect(MakeCounted<DeleteCustomFieldCommand>("unknown"));
    ExpectNoEffect(LoadWithFields(DeleteCustomFieldCommand::GetTypeClassProperties(), [](auto& out) {
        SaveObjectArrayProperty(out, "expc"_tag, std::vector<Counted<DocumentCommand>>(2));
    }));

    SelectRanges(AddText("text"), {{0, 4}});
    // The text still becomes a field glyph, but "g" keeps its own name and value.
    CheckLifeCycle(MakeCounted<CreateCustomFieldFromTextCommand>("g", "other", "other"));
    Execute<AddCustomFieldCommand>("g", "other", "other");
    // The command before this one added no field, so it has nothing to absorb the rename into,
    // unlike an adder that made the field.
    EXPECT_EQ(Execute<RenameCustomFieldCommand>("g", "name"), Outcome::Stacked);
}

TEST_F(CustomField, ANewValueRedrawsOnlyTheTextThatShowsTheField)
{
    fields.AddField("a", "A", "short");
    fields.AddField("b", "B", "other");
    // The frames are kept apart vertically: the one that shows "a" ends at 200 and the other
    // starts at 300, so a redrawn area that reached the second would have its bottom beyond 300.
    AddText("x{a}", {0, 0, 500, 200});
    AddText("plain text{b}", {0, 300, 500, 500});
    CheckLifeCycle(MakeCounted<SetCustomFieldValueCommand>("a", "a longer value"));
    auto const& rects = FindNotification<InvalidateDocumentNotification>()->GetRects();
    // Without a rectangle the loop below would pass without checking anything.
    ASSERT_GT(rects.size(), 0u);
    for (auto const& each : rects)
        EXPECT_LT(each.rect.bottom, 300);
}

} // namespace
