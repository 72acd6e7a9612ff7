/*
 * Each test runs a command through its life cycle on a selection in a small text frame, then
 * checks the paragraphs' linked paths or the notifications sent.
 */
#include "commands/text/EmbedLinkedTextCommand.h"
#include "commands/text/LocateTextResourceCommand.h"
#include "tests/support/TextTest.h"

using namespace Commands;

namespace {

using TextResource = TextTest;

TEST_F(TextResource, EmbeddingUnlinksTheSelectedParagraphs)
{
    auto const frame = AddText("one\ntwo\nthree");
    auto& story = frame->GetMutableStory();
    story.FormatText(story.GetAll(), *Story::MakeDelta(Story::ParagraphAtt::Object::LinkedFile,
                                                       MakeCounted<Story::LinkedFileAtt>("a.txt")));
    // The paragraphs start at 0, 4 and 8, so the caret at 5 picks the second and the range from 9
    // the third; the first keeps its link.
    CheckLifeCycle(EmbedLinkedTextCommand(SelectText(frame, {{5, 5}, {9, 10}})).Clone());

    Strings paths;
    for (auto const& paragraph : story.GetParagraphs())
        paths.push_back(paragraph.atts->linkedFile->GetPath());
    EXPECT_EQ(paths, (Strings{"a.txt", "", ""}));
}

TEST_F(TextResource, LocatingScrollsOnlyToAnotherSelection)
{
    auto const place = SelectText(AddText("text"), {{1, 2}});
    CheckLifeCycle(MakeCounted<LocateTextResourceCommand>(place));
    EXPECT_EQ(NotificationNames(), (Strings{"NewSelection", "EnsureSelectionVisible"}));
    // The document already has this selection, so nothing scrolls.
    Execute<LocateTextResourceCommand>(place);
    EXPECT_EQ(NotificationNames(), Strings{"NewSelection"});
}

} // namespace
