/*
 * Runs the commands that update, delete and rename a table of contents style, and checks the style
 * sheet, the style that the tables name and the text they hold. The fixture keeps three tables of
 * style "S" in one story and their headings in another. A command changes the sheet and the tables
 * together, so the tests read both, and the expected text follows from the heading styles that a
 * table's settings list.
 */
#include "commands/index/DeleteTocStyleCommand.h"
#include "commands/index/RenameTocStyleCommand.h"
#include "commands/index/UpdateTocStyleCommand.h"
#include "platform/document/notifications/TextNotifications.h"
#include "platform/document/text/TocVisitor.h"
#include "tests/support/TextTest.h"

using namespace Commands;

namespace {

struct TocStyle : TextTest
{
    TocStyle()
    {
        sheet.SetStyle(AlterTocCommand::MakeTocStyle("S"));
        sheet.SetStyle(MakeCounted<Story::TocEntryStyle>("S 1", "S"));
        sheet.SetStyle(MakeCounted<Story::Style>("Body", Story::Style::Type::Paragraph));
        Format(*body, 0, *Story::MakeDelta(Story::ParagraphAtt::String::StyleName, "Heading 1"));
        Format(*body, 4, *Story::MakeDelta(Story::ParagraphAtt::String::StyleName, "Heading 2"));
        // The starts of the first three paragraphs. Each becomes a table with its own copy of the
        // settings, which list Heading 1 but not Heading 2.
        for (std::size_t const caret : {0, 3, 6})
            Format(*tables, caret, *Story::MakeDelta(Story::ParagraphAtt::Object::Toc, settings.Clone()));
    }

    static void Format(TextNode& node, std::size_t caret, Story::Delta const& delta)
    {
        node.GetMutableStory().FormatText({node.GetStory(), {caret, caret}}, delta);
    }

    Strings StyleNames() const
    {
        Strings names;
        for (auto const& style : sheet)
            names.push_back(style->GetName());
        return names;
    }

    Strings StylesInUse() const
    {
        Strings names;
        for (auto const& table : TocVisitor::FindTocs(*controller))
            names.push_back(TocVisitor::GetToc(table)->GetTocStyleName());
        return names;
    }

    Story::StyleSheet& sheet = controller->GetTextStyleSheet();
    Story::TocAtt settings{"S", {"Heading 1"}};
    Counted<FrameTextNode> tables = AddText("T1\nT2\nT3\nend");
    Counted<FrameTextNode> body = AddText("One\nTwo\ntext");
};

TEST_F(TocStyle, UpdateRebuildsEveryTableAndTheCurrentOneLast)
{
    SelectRanges(tables, {{4, 4}});
    auto const command = MakeCounted<UpdateTocStyleCommand>("S", MakeCounted<Story::TocStyleDelta>(settings));
    CheckLifeCycle(command);
    EXPECT_EQ(Markup(*tables), "One\nOne\nOne\nend");
    EXPECT_EQ(StylesInUse(), (Strings{"S", "S", "S"}));
    // The caret stood one past the start of the second table and still does, as that table now
    // begins at 4.
    EXPECT_EQ(SelectedRanges().at(0).begin, 5u);

    std::vector<std::pair<std::size_t, bool>> run;
    for (auto const& object : Kernel::EnumerateObjects(*command)) {
        if (auto const alter = CachedInterfaceCast<AlterTocCommand>(object))
            run.emplace_back(MakeFirstStorySelection(alter->GetSelection()).GetMaxBegin().GetIndex(),
                             alter->IsFollowedByOthers());
    }
    // A rebuild turns "T1" into "One", which is one longer. So the third table is met at 7 instead
    // of 6, and the second, which holds the caret and comes last, at 4 instead of 3.
    EXPECT_EQ(run, (decltype(run){{0, true}, {7, true}, {4, false}}));
    EXPECT_EQ(std::ranges::count(NotificationNames(), "TocsChanged"), 1);
}

TEST_F(TocStyle, APreviewReachesEverySubCommand)
{
    auto const command = MakeCounted<UpdateTocStyleCommand>("S", MakeCounted<Story::TocStyleDelta>(settings));
    // Set on the outer command alone; the notifications for the styles and for the tables must
    // both carry it.
    command->SetPreview(true);
    Execute(command);
    EXPECT_TRUE(FindNotification<TextStylesChangedNotification>()->IsPreview());
    EXPECT_TRUE(FindNotification<TocsChangedNotification>()->IsPreview());
}

TEST_F(TocStyle, DeleteFallsBackToTheDefaultWhichIsMadeAfresh)
{
    CheckLifeCycle(MakeCounted<DeleteTocStyleCommand>("S"));
    // The entry style "S 1" goes with "S". The tables now name "Default", which the sheet does not
    // hold, and list Heading 2 as well.
    EXPECT_EQ(StyleNames(), Strings{"Body"});
    EXPECT_EQ(StylesInUse(), Strings(3, "Default"));
    EXPECT_EQ(Markup(*tables), "One\nTwo\nOne\nTwo\nOne\nTwo\nend");

    sheet.SetStyle(MakeCounted<Story::TocEntryStyle>("Default 1", "Default"));
    CheckLifeCycle(MakeCounted<DeleteTocStyleCommand>("Default"));
    // Deleting the default drops its entry style and leaves a style of that name in the sheet,
    // where there was none.
    EXPECT_EQ(StyleNames(), (Strings{"Body", "Default"}));
}

TEST_F(TocStyle, RenameLeavesEntryStylesAndUndoRestoresADisplacedStyle)
{
    CheckLifeCycle(MakeCounted<RenameTocStyleCommand>("S", "Body"));
    EXPECT_EQ(StyleNames(), (Strings{"Body", "S 1"}));
    EXPECT_EQ(StylesInUse(), Strings(3, "Body"));
    // The style's settings hold its name too and must follow the rename, while the entry style
    // still points at "S".
    EXPECT_EQ(GetTocStyleDeltaFromDelta(sheet.GetStyle("Body")->GetDelta())->GetTocAtt()->GetTocStyleName(), "Body");
    EXPECT_EQ(sheet.GetStyle("S 1")->GetTocStyleName(), "S");
}

// Two tables among the headings that they list, and a third in another story, all three with one attribute: each is
// rebuilt once, and each lists the same headings, also those of its own story.
TEST_F(TocStyle, TablesThatShareAnAttributeAmongTheirHeadingsAreEachRebuilt)
{
    auto const mixed = AddText("T\nAlpha\nT\nBeta");
    auto const other = AddText("T");
    // One delta serves three tables, unlike the copies in the fixture, so the attribute cannot
    // tell these tables apart.
    auto const shared = Story::MakeDelta(Story::ParagraphAtt::Object::Toc, settings.Clone());
    for (std::size_t const caret : {0, 8})
        Format(*mixed, caret, *shared);
    Format(*other, 0, *shared);
    for (std::size_t const caret : {2, 10})
        Format(*mixed, caret, *Story::MakeDelta(Story::ParagraphAtt::String::StyleName, "Heading 1"));

    CheckLifeCycle(MakeCounted<UpdateTocStyleCommand>("S", MakeCounted<Story::TocStyleDelta>(settings)));
    // "One" comes from the fixture's body. Lines that a table generates are not listed in turn, or
    // the lists would grow.
    EXPECT_EQ(Markup(*mixed), "One\nAlpha\nBeta\nAlpha\nOne\nAlpha\nBeta\nBeta");
    EXPECT_EQ(Markup(*other), "One\nAlpha\nBeta");
    EXPECT_EQ(Markup(*tables), "One\nAlpha\nBeta\nOne\nAlpha\nBeta\nOne\nAlpha\nBeta\nend");
    EXPECT_EQ(StylesInUse(), Strings(6, "S"));
}

TEST_F(TocStyle, RequestsThatCannotBeMetChangeNothing)
{
    ExpectNoEffect(MakeCounted<DeleteTocStyleCommand>(""));
    // "Body" is a paragraph style, so there is no table of contents style to rename.
    ExpectNoEffect(MakeCounted<RenameTocStyleCommand>("Body", "Other"));
    ExpectNoEffect(MakeCounted<UpdateTocStyleCommand>("Missing", MakeCounted<Story::TocStyleDelta>()));
    // The record names an existing style but holds a text frame in its object array, which is no
    // command to run.
    ExpectNoEffect(LoadWithFields(UpdateTocStyleCommand::GetTypeClassProperties(), [&](auto& out) {
        out.SaveType("TcNm"_tag, std::string("S"));
        SaveObjectArrayProperty(out, "AlCm"_tag, std::vector{body});
    }));
}

} // namespace
