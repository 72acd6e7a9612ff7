/*
 * Runs settings commands against the fixture's document and controller, then reads back document
 * state, queue state and notification names. CheckLifeCycle leaves its command applied, so tests
 * read the result straight after it, and some then call Undo. Other tests send commands through
 * Execute or Preview, or save and load them first, to tell what a command stores from what it
 * works out when run. Layout and export tests build spreads by hand, and their expected strings
 * depend on the order in which those spreads are added.
 */
#include "commands/settings/AddPressureProfileCommand.h"
#include "commands/settings/AddViewPointCommand.h"
#include "commands/settings/AssistantExportSetupCommand.h"
#include "commands/settings/PageManagementCommands.h"
#include "commands/settings/SetGuidesFillCommand.h"
#include "commands/settings/SetReflowPagesSettingCommand.h"
#include "commands/settings/SetScaleOverrideFlagsCommand.h"
#include "commands/settings/SettingsNotifications.h"
#include "commands/settings/SuspendPreviewCommand.h"
#include "platform/document/ArtboardNode.h"
#include "platform/document/DocumentStructure.h"
#include "tests/commands/settings/SettingsFixture.h"

using namespace Commands;
using testing::ElementsAre;

namespace {

using Box = Kernel::RectT<double>;

using Settings = SettingsFixture;

// The command writes two places, the open document and the defaults. Undo takes back the
// document's fill and sends both notifications, but the default stays red.
TEST_F(Settings, TheGuidesColourStaysTheDefaultAfterUndo)
{
    auto const red = MakeCounted<Renderer::FillDescriptor>(Renderer::Colour{1, 0, 0});
    CheckLifeCycle(MakeCounted<SetGuidesFillCommand>(red));
    EXPECT_EQ(document->GetGuidesFill(), red);
    Undo();
    EXPECT_EQ(NotificationNames(), (Strings{"UIColoursChanged", "GuidesChanged"}));
    EXPECT_EQ(controller->GetDocumentDefaults()->GetGuidesFillDescriptor(), red);
}

TEST_F(Settings, ADocumentCreatedLaterStartsWithTheGuidesColour)
{
    auto const red = MakeCounted<Renderer::FillDescriptor>(Renderer::Colour{1, 0, 0});
    auto const blue = MakeCounted<Renderer::FillDescriptor>(Renderer::Colour{0, 0, 1});
    // Created before the command runs, so it shows that a new default does not reach a document
    // already open.
    auto const other = DocumentController::Create({0, 0, 10, 10});
    EXPECT_EQ(Execute<SetGuidesFillCommand>(red), Outcome::Stacked);
    EXPECT_EQ(DocumentController::Create({0, 0, 10, 10})->GetDocument()->GetGuidesFill(), red);
    EXPECT_EQ(other->GetDocument()->GetGuidesFill(), nullptr); // open documents keep theirs

    ASSERT_TRUE(Undo());
    EXPECT_EQ(document->GetGuidesFill(), nullptr);
    // The fixture's document has just gone back to no fill, so red here can come only from the
    // default that Undo left alone.
    auto const later = DocumentController::Create({0, 0, 10, 10});
    EXPECT_EQ(later->GetDocument()->GetGuidesFill(), red);
    EXPECT_EQ(later->GetDocumentDefaults()->GetGuidesFillDescriptor(), red);

    ASSERT_TRUE(Redo()); // Redo sets only the document, as Undo does
    // Another document's queue moves the default to blue while the fixture's queue still holds the
    // red command. If Undo or Redo wrote the default too, the next new document would not start
    // blue.
    other->GetQueue().Execute(MakeCounted<SetGuidesFillCommand>(blue));
    ASSERT_TRUE(Undo());
    ASSERT_TRUE(Redo());
    EXPECT_EQ(DocumentController::Create({0, 0, 10, 10})->GetDocument()->GetGuidesFill(), blue);
    // After the Redo the saved document's own fill is red, yet the defaults read from the reopened
    // copy give blue, so the two are kept apart.
    EXPECT_EQ(OpenDocument(SaveDocument(*controller))->GetDocumentDefaults()->GetGuidesFillDescriptor(), blue);
}

// The argument's type picks the case: an int sets the flags, a bool sets the switch. Running
// clones checks that a copy keeps its case as well as its value. Flags of 5 outlast the switch
// command, and the switch stays on when the flags become 6.
TEST_F(Settings, TheScaleOverrideChangesEitherItsFlagsOrItsSwitch)
{
    CheckLifeCycle(MakeCounted<SetScaleOverrideFlagsCommand>(5)->Clone());
    CheckLifeCycle(MakeCounted<SetScaleOverrideFlagsCommand>(true)->Clone());
    EXPECT_EQ(controller->GetScaleOverrideFlags(), 5);
    CheckLifeCycle(MakeCounted<SetScaleOverrideFlagsCommand>(6));
    EXPECT_TRUE(controller->GetScaleOverrideEnabled());
    EXPECT_EQ(NotificationNames(), Strings{"ScaleOverrideSettingsChanged"});
}

TEST_F(Settings, ViewPointsAreNotStackedAndUndoRemovesTheFirstEqualOne)
{
    ViewPointData const a{"a"}, v{"v", {1, 2}, 3};
    document->SetViewPoints({v, a});
    // The command goes through a save and load before it first runs, so the view point has to be
    // among its stored fields.
    auto const command = LoadCommand(*controller, SaveCommand(*controller, AddViewPointCommand(v)));
    EXPECT_EQ(Execute(command), Outcome::NotStacked);
    // Not being stacked does not mean unchanged: there is nothing to undo, but the document still
    // needs saving.
    EXPECT_TRUE(controller->GetQueue().IsDirty());
    Reload();
    EXPECT_THAT(document->GetViewPoints(), ElementsAre(v, a, v));
    auto const stored = LoadCommand(*controller, SaveCommand(*controller, *command));
    // Undo is called directly here rather than through the queue, so the command is given its
    // controller by hand.
    stored->SetDocumentController(controller);
    stored->Undo(); // It added none here, so it takes the first that matches.
    // From v, a, v the first v goes, leaving a, v. Taking the last one would have left v, a.
    EXPECT_THAT(document->GetViewPoints(), ElementsAre(a, v));
}

TEST_F(Settings, ACancelledViewPointPreviewLeavesTheListAsItWas)
{
    ViewPointData const a{"a"}, v{"v", {1, 2}, 3}, w{"w"};
    // The cases repeat view points already in the list. Cancelling has to remove the entry that
    // the preview appended: for a preview of v, the list is v, a, v, and removing the first equal
    // entry would leave a, v instead of v, a.
    for (auto const& previews : {std::vector{v}, std::vector{v, w}, std::vector{w, v}, std::vector{v, v, a}}) {
        document->SetViewPoints({v, a});
        for (ViewPointData const& viewPoint : previews)
            Preview(MakeCounted<AddViewPointCommand>(viewPoint));
        // However many previews ran, one extra entry remains, the latest. For v, v, a the list
        // reads v, a, a.
        EXPECT_THAT(document->GetViewPoints(), ElementsAre(v, a, previews.back()));
        controller->GetQueue().CancelPreview();
        EXPECT_THAT(document->GetViewPoints(), ElementsAre(v, a));
    }
}

TEST_F(Settings, UnstackedPreviewsReplaceEachOther)
{
    Preview(MakeCounted<AddViewPointCommand>(ViewPointData{"first"}));
    Preview(MakeCounted<AddViewPointCommand>(ViewPointData{"second"}));
    EXPECT_THAT(document->GetViewPoints(), ElementsAre(ViewPointData{"second"}));
    controller->GetQueue().CancelPreview();
    EXPECT_TRUE(document->GetViewPoints().empty());

    auto const curve = MakeCounted<Geometry::CurveDbl>();
    Preview(MakeCounted<AddPressureProfileCommand>(MakeCounted<Geometry::CurveDbl>()));
    Preview(MakeCounted<AddPressureProfileCommand>(curve));
    EXPECT_THAT(controller->GetPressureProfiles(), ElementsAre(curve));

    std::vector<std::size_t> profilesSeen;
    // The profile preview is still showing when this starts. The callback counts 0 profiles, so
    // the preview is taken down before the callback runs.
    Execute<SuspendPreviewCommand>([&] { profilesSeen.push_back(controller->GetPressureProfiles().size()); });
    EXPECT_THAT(profilesSeen, ElementsAre(0));
    // An empty function is called rather than skipped, so the exception passes out through
    // Execute.
    EXPECT_THROW(Execute<SuspendPreviewCommand>(nullptr), std::bad_function_call);
}

TEST_F(Settings, EditingOptionsLeaveNoTraceAndAreNotStored)
{
    // Fetched before the commands run and read afterwards, so they must change this same object,
    // not put a new one in its place.
    auto const options = controller->GetPageManagementOptions();
    auto const anchor = MakeCounted<SetAnchorPagesSettingCommand>(true);
    auto const profile = MakeCounted<AddPressureProfileCommand>(MakeCounted<Geometry::CurveDbl>());
    Execute(anchor);
    Execute(profile);
    Execute<SetMasterMigratePagesSettingCommand>(MasterMigrationStrategy::Discard);
    EXPECT_TRUE(options->GetShouldAnchorToSpine());
    EXPECT_EQ(options->GetMasterMigrationStrategy(), MasterMigrationStrategy::Discard);
    EXPECT_EQ(controller->GetPressureProfiles().size(), 1u);
    // Both parts must be false: the queue is not dirty, and Undo finds nothing to take back.
    EXPECT_FALSE(controller->GetQueue().IsDirty() || Undo());

    // The command was made with true, but the loaded copy turns the option off, because the value
    // is not stored. The profile command cannot do without its curve, so its round trip throws.
    Execute(LoadCommand(*controller, SaveCommand(*controller, *anchor)));
    EXPECT_FALSE(options->GetShouldAnchorToSpine());
    EXPECT_THROW(LoadCommand(*controller, SaveCommand(*controller, *profile)), Kernel::LoadException);
}

// The expected strings give a spread's page count, then the items on it. Reflow puts one page on
// the first spread and two on those after it, so three single pages become 1 and 2 and the third
// spread goes.
TEST_F(Settings, ReflowPairsPagesAndDropsSpreadsLeftOver)
{
    AddRectangle(spread, "a");
    AddRectangle(AddSpread(1), "b");
    auto const last = AddSpread(1);
    auto const c = AddRectangle(last, "c");
    controller->SetCurrentSpread(last);

    CheckLifeCycle(MakeCounted<SetReflowPagesSettingCommand>(true));
    EXPECT_EQ(Pages(), "1{a} 2{b c}");
    // c is now on the second page of its new spread, so its box starts at x = 100.
    EXPECT_EQ(c->GetSpreadBaseBox(), (Box{100, 0, 110, 10}));
    // The current spread was the one dropped, so the controller must move on to the spread that
    // took over its page.
    EXPECT_EQ(controller->GetCurrentSpread(), c->GetSpread());
    EXPECT_EQ(NotificationNames(), (Strings{"ReflowPagesSettingChanged", "DocumentStructureChanged"}));

    AddSpread(2);
    // Turning the setting off changes the flag and leaves the pages as they stand.
    CheckLifeCycle(MakeCounted<SetReflowPagesSettingCommand>(false));
    EXPECT_EQ(Pages(), "1{a} 2{b c} 2{}");
    EXPECT_FALSE(controller->GetShouldReflowPages());
}

TEST_F(Settings, ReflowSplitsSpreadsAndAddsThoseItNeeds)
{
    spread->SetPages({0, 0, 200, 100}, 2);
    auto const second = AddSpread(2);
    // b crosses the page edge at x = 100, with 5 units on the first page and 25 on the second. It
    // goes with the second page, which becomes the first of its new spread, so 100 comes off its x
    // values: 95 to 125 becomes -5 to 25.
    auto const b = AddRectangle(spread, "b", {95, 0, 125, 10});
    AddRectangle(spread, "a");
    AddRectangle(second, "c");
    // d lies to the right of its spread's pages and goes with the last of them.
    AddRectangle(second, "d", {300, 0, 310, 10});

    CheckLifeCycle(MakeCounted<SetReflowPagesSettingCommand>(true));
    EXPECT_EQ(Pages(), "1{a} 2{b c} 1{d}");
    EXPECT_EQ(b->GetSpreadBaseBox(), (Box{-5, 0, 25, 10}));
    EXPECT_EQ(document->GetPageCount(), 4);
    // Page indexes count from 0: one page, then two, so the third spread starts at 3.
    EXPECT_EQ(document->GetSpreads()[2]->GetFirstPageIndex(), 3);
}

TEST_F(Settings, ExportSetupNamesAndIncludesEachNewSpreadOnce)
{
    document->SetUserDescription("a/b");
    auto const first = AddSlicePage(spread);
    AddSpread(1);
    auto const done = AddSlicePage(AddSpread(1));
    auto const last = AddSlicePage(AddSpread(1));
    done->SetExportSetUp(true);

    CheckLifeCycle(MakeCounted<AssistantExportSetupCommand>());
    EXPECT_EQ(first->GetExportFilename(), "a_b-1");
    // The number is the spread's place in the document, so the spread without a slice page and the
    // one already set up still count. The slash in the description becomes an underscore.
    EXPECT_EQ(last->GetExportFilename(), "a_b-4");
    EXPECT_TRUE(last->IsIncludedInExport() && !done->IsIncludedInExport());
    EXPECT_TRUE(controller->GetSelection()->ContainsItem(first));

    controller->GetQueue().MarkSaved();
    // With nothing left to set up, a second run is not stacked, sends nothing and does not dirty
    // the queue.
    EXPECT_EQ(Execute<AssistantExportSetupCommand>(), Outcome::NotStacked);
    EXPECT_TRUE(notifications.empty() && !controller->GetQueue().IsDirty());
}

TEST_F(Settings, ExportSetupFindsThePagesToSetUpInDocumentOrderHoweverTheyCame)
{
    // Each way that a spread comes to need set-up: put in front, its mark cleared, its page replaced, copied, back in
    // the document after leaving it, and the document read back. A disabled artboard is no artboard.
    document->SetUserDescription("doc");
    AddSlicePage(spread)->SetExportSetUp(true);
    Add(spread.Get(), MakeCounted<ArtboardNode>())->SetArtboardEnabled(false);
    auto const front = MakeCounted<SpreadNode>(Box{0, 0, 100, 100});
    AddSlicePage(front);
    ASSERT_TRUE(document->InsertChild(NodeChildListType::Main, front, spread));
    auto const cleared = AddSpread(1);
    AddSlicePage(cleared)->SetExportSetUp(true);
    cleared->GetSlicePage()->SetExportSetUp(false);
    auto const replaced = AddSpread(1);
    AddSlicePage(replaced)->SetExportSetUp(true);
    AddSlicePage(replaced);
    Add(document.Get(), CachedInterfaceCast<SpreadNode>(front->Clone()));
    auto const away = AddSpread(1);
    AddSlicePage(away);
    // Held here while another spread is added, so it returns in seventh place, behind a sixth that
    // has no slice page.
    auto const back = away->RemoveFromParent();
    AddSpread(1)->SetSlicePage(nullptr);
    ASSERT_TRUE(document->AddChildBack(NodeChildListType::Main, back));
    // The five are the front spread, the cleared one, the replaced one, the clone and the one put
    // back.
    ASSERT_EQ(document->CountRegistered(RegisteredKind::SpreadsToSetUp), 5U);
    Reload();

    CheckLifeCycle(MakeCounted<AssistantExportSetupCommand>());
    Strings names;
    for (auto const& each : document->GetSpreads()) {
        if (auto const& page = each->GetSlicePage())
            names.push_back(page->GetExportFilename() + (page->IsIncludedInExport() ? "+" : ""));
    }
    // The second name is empty because that spread was already set up. Number 6 is absent because
    // the sixth spread has no page to name.
    EXPECT_EQ(names, (Strings{"doc-1+", "", "doc-3+", "doc-4+", "doc-5+", "doc-7+"}));
    EXPECT_EQ(document->CountRegistered(RegisteredKind::SpreadsToSetUp), 0U);
    Undo();
    EXPECT_EQ(document->CountRegistered(RegisteredKind::SpreadsToSetUp), 5U);
}

TEST_F(Settings, ASlicePageBelongsToOneSpreadAtATime)
{
    auto const page = AddSlicePage(spread);
    auto const other = AddSpread(1);
    EXPECT_FALSE(other->SetSlicePage(page));
    EXPECT_EQ(other->GetSlicePage(), nullptr);
    {
        // A step that takes the page from one spread to the other, taken back.
        Kernel::Rollback rollback;
        // The first spread must let go before the other can take the page, since SetSlicePage
        // refuses a page that is still held.
        ASSERT_TRUE(spread->SetSlicePage(nullptr) && other->SetSlicePage(page));
        EXPECT_EQ(page->GetHolder(), other.Get());
        page->SetExportSetUp(true);
    }
    EXPECT_EQ(page->GetHolder(), spread.Get());
    EXPECT_EQ(other->GetSlicePage(), nullptr);
    // Marking the page inside the scope took its spread off this register. The rollback must
    // restore the register along with the holder and the mark.
    EXPECT_EQ(document->ListRegistered(RegisteredKind::SpreadsToSetUp), std::vector<Node*>{spread.Get()});
    EXPECT_EQ(FindStructuralFault(*document), std::nullopt);
    // Gone with its spread, the page is free for another.
    auto lone = MakeCounted<SpreadNode>();
    ASSERT_TRUE(lone->SetSlicePage(MakeCounted<SlicePage>()));
    // Keeps the page alive past its spread, whose last reference is dropped next. The spread must
    // clear the page's holder as it goes, or the page could not be taken again.
    auto const freed = lone->GetSlicePage();
    lone = nullptr;
    EXPECT_EQ(freed->GetHolder(), nullptr);
    EXPECT_TRUE(other->SetSlicePage(freed));
}

TEST_F(Settings, ADefaultFilenameIsNumberedByTheSpreadThatHoldsThePage)
{
    document->SetUserDescription("doc");
    auto const first = AddSlicePage(spread);
    // With a single spread the name carries no number. The same page gives doc-1 once a second
    // spread exists.
    EXPECT_EQ(first->GenerateDefaultFilename(*controller), "doc");
    auto const second = AddSpread(1);
    auto const page = AddSlicePage(second);
    auto const stray = MakeCounted<SlicePage>();
    // Asked with a spread that does not hold it, a page is looked for among them all.
    for (auto const& [name, made] : std::vector<std::pair<std::string, Kernel::String>>{
             {"first", first->GenerateDefaultFilename(*controller)},
             {"second", page->GenerateDefaultFilename(*controller)},
             {"second by its spread", page->GenerateDefaultFilename(*controller, *second)},
             {"second by another", page->GenerateDefaultFilename(*controller, *spread)},
             {"held by none", stray->GenerateDefaultFilename(*controller, *second)},
         }) {
        SCOPED_TRACE(name);
        // A page that no spread holds gets the number after the last spread, here 3 with two
        // spreads, even when a spread is passed in.
        EXPECT_EQ(made, name == "first" ? "doc-1" : name == "held by none" ? "doc-3" : "doc-2");
    }
}

TEST_F(Settings, ExportSetupOnlyMarksAnUnnamedDocumentWithArtboards)
{
    // This artboard is left enabled and sits on a different spread from the slice page, so one
    // anywhere here affects the whole document. The page is marked as set up, but is neither named
    // nor included.
    Add(spread, MakeCounted<ArtboardNode>());
    auto const page = AddSlicePage(AddSpread(1));
    CheckLifeCycle(MakeCounted<AssistantExportSetupCommand>());
    EXPECT_TRUE(page->IsExportSetUp() && !page->IsIncludedInExport() && page->GetExportFilename().empty());
}

TEST_F(Settings, AStoredExportSetupWithoutSpreadsMarksOnlyTheCurrentOne)
{
    auto const current = AddSlicePage(spread);
    auto const other = AddSlicePage(AddSpread(1));
    auto const load = [&](bool listsNull) {
        return LoadWithFields(AssistantExportSetupCommand::GetTypeClassProperties(), [&](auto& out) {
            SaveObjectProperty(out, "Innr"_tag, MakeCounted<CompoundCommand>());
            // The vector holds one null entry, which differs from leaving the field out.
            if (listsNull)
                SaveObjectArrayProperty(out, "Spds"_tag, std::vector<Counted<SpreadNode>>(1));
        });
    };
    // A list that is present but holds only null marks nothing and does not fall back to the
    // current spread. This runs first, because the load without a list marks the current page.
    load(true)->Redo();
    EXPECT_FALSE(current->IsExportSetUp());
    load(false)->Redo();
    EXPECT_TRUE(current->IsExportSetUp() && !other->IsExportSetUp());
}

} // namespace
