/*
 * Runs the catalogue of command makers against a mixed document and checks the commands as a body
 * instead of one by one. After a test of the chooser's ranges, it compares the catalogue with the
 * registered classes, measures how deeply commands nest once stored, and listens to what a step
 * announces when the history is cleared. The last check takes its expectations from teardownNews,
 * where a class without a row is expected to be silent. A maker may return null; only the first
 * catalogue test treats that as a failure, and the others skip it. Tests that execute commands
 * build a new document for each one, because a command changes the document it runs on.
 */
#include "platform/document/DocumentController.h"
#include "platform/document/datamerge/DataMergeSource.h"
#include "platform/document/datamerge/DataMergeWarningSink.h"
#include "platform/document/history/Storage.h"
#include "platform/kernel/Trace.h"
#include "tests/support/CommandCatalogue.h"
#include "tests/support/CommandCatalogueChooser.h"
#include "tests/support/DocumentTest.h"
#include "tests/support/MixedDocument.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <set>
#include <utility>

namespace {

// Both ends of a range can be drawn, and a range is empty when its last value lies below its
// first.
TEST(Chooser, DrawsFromBothEndsOfARangeAndNothingFromAnEmptyOne)
{
    auto const controller = DocumentController::Create({0, 0, 10, 10});
    Testing::Random random;
    Testing::Chooser c(*controller, random);
    // With three equally likely values, 100 draws miss one of them with a chance of about 3 *
    // (2/3)^100, far below one in a billion.
    std::set<int> drawn;
    for (int each = 0; each < 100; ++each)
        drawn.insert(c.Between(-1, 1));
    EXPECT_EQ(drawn, (std::set<int>{-1, 0, 1}));
    EXPECT_EQ(c.Between(5, 5), 5);
    // The range holds 4294967296 values, more than an int or a 32-bit unsigned can count. Two
    // equal draws would suggest that the range had collapsed; by fair chance they come about once
    // in four billion.
    EXPECT_NE(c.Between(INT_MIN, INT_MAX), c.Between(INT_MIN, INT_MAX)); // every int, without an overflow
    // The pair 0 and -1 is what the positions of an empty list give. For INT_MAX and INT_MIN, last
    // - first + 1 wraps to 2 in 32 bits, so a chooser that trusted the wrapped width would draw
    // from a range that has nothing in it.
    for (auto const& [first, last] : {std::pair{0, -1}, std::pair{3, 0}, std::pair{INT_MAX, INT_MIN}})
        EXPECT_THROW(c.Between(first, last), Testing::Chooser::NothingToChoose) << first << ' ' << last;
}

// Compares two lists of class names, the registered ones and the made ones, so a new command class
// fails here until it has a maker.
TEST(Catalogue, MakesEveryClassOfTheLibraryWithoutChangingTheDocument)
{
    std::vector<std::string> registered;
    for (auto const* const type : Kernel::ClassProperties::GetAll()) {
        // Classes whose identifier starts with @ are left out. A maker for one of them would
        // therefore fail the comparison of the two lists as a surplus name.
        if (ToString(type->GetClassUID()).front() != '@')
            registered.emplace_back(type->GetName());
    }

    // One document serves all the makers, so a change made by any of them is still there for the
    // comparison at the end.
    auto const controller = Testing::MakeMixedDocument();
    Testing::Random random;
    std::vector<std::string> made;
    for (auto const& maker : Testing::GetCommandCatalogue()) {
        auto const command = maker.Make(*controller, random);
        // ASSERT ends the test at the first null, because the next line dereferences the command.
        ASSERT_TRUE(command) << maker.type->GetName();
        // The class has to be the very one the maker names; a command of a derived class would not
        // do.
        EXPECT_EQ(command->GetObjectClassProperties(), maker.type);
        made.emplace_back(maker.type->GetName());
    }
    // A list of a hundred names is cut short when printed, so each class without a maker is named by itself.
    for (auto const& name : registered) {
        // A count of 0 is a missing maker and a count of 2 a duplicate; both are reported under
        // the class's own name.
        EXPECT_EQ(std::ranges::count(made, name), 1) << name << " has no maker in the catalogue, or more than one";
    }
    // Adds what the loop cannot see: a made class that is not among the registered ones.
    EXPECT_THAT(made, testing::UnorderedElementsAreArray(registered));
    // Relies on MakeMixedDocument building the same bytes each time, so whatever it puts into a
    // document must not vary between calls.
    EXPECT_TRUE(Kernel::SaveArchive(*controller->GetDocument()) ==
                Kernel::SaveArchive(*Testing::MakeMixedDocument()->GetDocument()));
}

/// Execute counts the levels of a command before it runs; what it builds for itself while it runs must stay within what
/// a stream allows beyond that, or a history that the commands make would not open again.
TEST(Catalogue, NoCommandBuildsMoreLevelsOfSubCommandsThanAStreamAllows)
{
    // The empty sink swallows trace output for as long as quiet lives, which is the whole test.
    Kernel::TraceSession const quiet([](std::string_view) {});
    Testing::Random random;
    std::size_t measured = 0;
    for (auto const& maker : Testing::GetCommandCatalogue()) {
        // The random source is shared by all rounds, so the four commands of one maker can differ
        // in their arguments and in what they build.
        for (int round = 0; round < 4; ++round) {
            auto const controller = Testing::MakeMixedDocument();
            auto const command = maker.Make(*controller, random);
            if (!command)
                continue; // MakesEveryClassOfTheLibraryWithoutChangingTheDocument names the maker
            // The outcome is not looked at: a command that was refused is stored and measured like
            // the others.
            controller->GetQueue().Execute(command);
            try {
                // Measures the copy that was read back, so the count covers the sub-commands that
                // really reach a stream, including those built during Execute.
                auto const stored = LoadCommand(*controller, SaveCommand(*controller, *command));
                // The 1 stands for the command itself, and the constant for the levels it may add
                // below itself while it runs.
                EXPECT_LE(stored->CountCommandLevels(Kernel::MaxStoredCommandNesting),
                          1 + Kernel::MaxBuiltCommandLevels)
                    << maker.type->GetName();
                // Reached only when the command could be loaded again, so a round that ends in the
                // catch is not counted.
                ++measured;
            } catch (Kernel::LoadException const&) {
                // A done command that names what it made itself is not valid in the document that holds it.
            }
        }
    }
    // Keeps the catch from hollowing out the test. With 100 makers there are up to 400 rounds, and
    // at least 101 of them must have been measured.
    EXPECT_GT(measured, Testing::GetCommandCatalogue().size());
}

} // namespace

/// What the step of each class announces when it leaves the history, done or taken back: what its Notify appends for a
/// teardown, and what its sub-commands add. A class that is not listed announces nothing then.
struct TeardownNews
{
    // Has to equal the name the class is registered under, letter for letter, since rows are found
    // by it.
    char const* type;
    // Names in the order of a std::set with one space between them, each given once, because the
    // text is compared with the result of Words.
    char const* heard;
};

// One row covers both passes, the step done and the step taken back, so a class must announce the
// same in both. The order of the rows does not matter, but of two rows for one class only the
// first would be used. Within a row the order does matter: "StoryChanged InvalidateDocument" could
// not match, as the set puts InvalidateDocument first.
TeardownNews const teardownNews[]{
    {"AddCaptionCommand", "InvalidateDocument InvalidateToolAll NodesDataChanged"},
    {"AddCssFileCommand", "CSSFilesChanged"},
    {"AddCustomFieldCommand", "AvailableFieldsChanged"},
    {"AddDataMergeFilterClauseCommand", "DataMergePreviewChanged"},
    {"AddDataMergeFilterCommand", "DataMergePreviewChanged"},
    {"AddDataMergeFilterRuleCommand", "DataMergePreviewChanged"},
    {"AddExportArticleCommand", "ExportArticlesChanged"},
    {"AddIndexCrossReferenceCommand", "IndexTopicsChanged"},
    {"AssistantExportSetupCommand", "ExportableChanged NewSelection"},
    {"ChangeCrossReferenceCommand", "InvalidateDocument NodesChanged StoryChanged"},
    {"ConvertToArtTextCommand", "NewSelection"},
    {"CreateCustomFieldFromTextCommand", "AvailableFieldsChanged InvalidateDocument NewSelection StoryChanged"},
    {"DeleteCustomFieldCommand", "AvailableFieldsChanged"},
    {"DeleteExportArticleCommand", "ExportArticlesChanged"},
    {"DeleteIndexCrossReferenceCommand", "IndexTopicsChanged"},
    {"DeleteIndexTopicCommand", "IndexTopicsChanged InvalidateDocument StoryChanged"},
    {"DeleteSymbolCommand", "NodesChanged SymbolsChanged"},
    {"DeleteTocStyleCommand", "TextStylesChanged"},
    {"DivideShapesCommand", "DocumentStructureChanged InvalidateDocument NewSelection"},
    {"EditWrapShapeCommand", "NewSelection NodesChanged RecommendSpecificTool"},
    {"EmbedLinkedTextCommand", "InvalidateDocument StoryChanged"},
    {"FlattenCommand", "DocumentStructureChanged InvalidateDocumentAll NewSelection"},
    {"FlipCanvasCommand", "InvalidateDocumentAll NewSelection"},
    {"InsertIndexMarkWithNewTopicCommand",
     "IndexTopicsChanged InvalidateDocument NewSelection NodesChanged StoryChanged"},
    {"LocateTextResourceCommand", "NewSelection"},
    {"MoveExportArticlesCommand", "ExportArticlesChanged"},
    {"RemoveCssFileCommand", "CSSFilesChanged"},
    {"RenameCustomFieldCommand", "AvailableFieldsChanged"},
    {"RenameExportArticleCommand", "ExportArticlesChanged"},
    {"RenameIndexTopicCommand", "IndexTopicsChanged"},
    {"ReparentExportArticlesCommand", "ExportArticlesChanged"},
    {"ReparentIndexCrossReferenceCommand", "IndexTopicsChanged"},
    {"ReparentIndexTopicCommand", "IndexTopicsChanged"},
    {"ReplaceBitmapCommand", "InvalidateDocument NodesDataChanged"},
    {"SetBrushFillScaleWithObjectCommand", "NodesAttributesChanged"},
    {"SetDataMergeFilterAllowedRecords", "DataMergeFilterOptionsChanged DataMergePreviewChanged DataMergeWarning"},
    {"SetDataMergeFilterEnabledCommand", "DataMergeFilterOptionsChanged DataMergePreviewChanged DataMergeWarning"},
    {"SetDataMergeJavaScriptFilterNameCommand",
     "DataMergeFilterOptionsChanged DataMergePreviewChanged DataMergeWarning"},
    {"SetDataMergeJavaScriptFilterScriptCommand",
     "DataMergeFilterOptionsChanged DataMergePreviewChanged DataMergeSourceUpdated DataMergeWarning"},
    {"SetDataMergeProcessFilterActionCommand",
     "DataMergeFilterOptionsChanged DataMergePreviewChanged DataMergeWarning"},
    {"SetDataMergeProcessFilterReplacementFieldCommand",
     "DataMergeFilterOptionsChanged DataMergePreviewChanged DataMergeWarning"},
    {"SetDataMergeProcessFilterReplacementValueCommand",
     "DataMergeFilterOptionsChanged DataMergePreviewChanged DataMergeWarning"},
    {"SetDataMergeProcessFilterWarningMessageCommand",
     "DataMergeFilterOptionsChanged DataMergePreviewChanged DataMergeWarning"},
    {"SetDataMergeSortFilterAscendingCommand",
     "DataMergeFilterOptionsChanged DataMergePreviewChanged DataMergeWarning"},
    {"SetDataMergeSortFilterFieldIdCommand", "DataMergeFilterOptionsChanged DataMergePreviewChanged DataMergeWarning"},
    {"SetDataMergeValueFilterClauseCombineCommand",
     "DataMergeFilterOptionsChanged DataMergePreviewChanged DataMergeWarning"},
    {"SetDataMergeValueFilterFieldIdCommand", "DataMergeFilterOptionsChanged DataMergePreviewChanged DataMergeWarning"},
    {"SetDataMergeValueFilterMatchValueCommand",
     "DataMergeFilterOptionsChanged DataMergePreviewChanged DataMergeWarning"},
    {"SetDataMergeValueFilterMatchValuesCommand",
     "DataMergeFilterOptionsChanged DataMergePreviewChanged DataMergeWarning"},
    {"SetDataMergeValueFilterMatchValuesIncludeAllCommand",
     "DataMergeFilterOptionsChanged DataMergePreviewChanged DataMergeWarning"},
    {"SetDataMergeValueFilterOperatorCommand",
     "DataMergeFilterOptionsChanged DataMergePreviewChanged DataMergeWarning"},
    {"SetDataMergeValueFilterRuleCombineCommand",
     "DataMergeFilterOptionsChanged DataMergePreviewChanged DataMergeWarning"},
    {"SetEPubCoverInfoCommand", "EPubCoverInfoChanged"},
    {"SetExportArticleIncludeUntaggedCommand", "ExportArticlesChanged"},
    {"SetGuidesFillCommand", "GuidesChanged UIColoursChanged"},
    {"SetHideExportArticleFromReaderCommand", "ExportArticlesChanged"},
    {"SetIndexFragmentCommand", "LocalisableStringsChanged"},
    {"SetIndexLanguageCommand", "IndexTopicsChanged"},
    {"SetIndexOptionCommand", "IndexTopicsChanged"},
    {"SetIndexTopicGUIDCommand", "IndexTopicsChanged"},
    {"SetIndexTopicSortCommand", "IndexTopicsChanged"},
    {"SetLineDescriptorCommand", "InvalidateDocument NodesAttributesChanged"},
    {"SetMarkAsDecorationCommand", "MetadataChanged"},
    {"SetMetadataTagCommand", "DescriptionChanged MetadataChanged"},
    {"SetPenFillScaleWithObjectCommand", "NodesAttributesChanged"},
    {"SetReflowPagesSettingCommand", "DocumentStructureChanged ReflowPagesSettingChanged"},
    {"SetScaleLineStyleCommand", "InvalidateDocument NodesAttributesChanged"},
    {"SetScaleOverrideFlagsCommand", "ScaleOverrideSettingsChanged"},
    {"UngroupAllNodesCommand", "InvalidateDocument"},
    {"UngroupNodesCommand", "InvalidateDocument"},
    {"UpdateTocStyleCommand", "InvalidateDocument StoryChanged TextStylesChanged TocsChanged"},
};

// Joins the names in the set's order, with no space at either end: b and a give "a b", and an
// empty set gives the empty text expected of a class without a row.
std::string Words(std::set<std::string> const& names)
{
    std::string words;
    for (auto const& name : names)
        words += (words.empty() ? "" : " ") + name;
    return words;
}

// Runs each maker's command twice, each time in a new document: once left done and once undone, so
// that clearing the history meets the step in both states.
TEST(Catalogue, EachStepAnnouncesWhatItsClassSaysWhenItLeavesTheHistory)
{
    Kernel::TraceSession const quiet([](std::string_view) {});
    Testing::CatalogueBackendSession const backend;
    std::size_t announcing = 0;
    for (auto const& maker : Testing::GetCommandCatalogue()) {
        std::string const type = maker.type->GetName();
        // The projection yields a char pointer, but comparing it with a std::string compares the
        // text and not the addresses.
        auto const row = std::ranges::find(teardownNews, type, &TeardownNews::type);
        // An unlisted class is checked too, against silence, so a class that begins to announce
        // something needs a row.
        bool const listed = row != std::end(teardownNews);
        for (bool const undone : {false, true}) {
            auto const controller = Testing::MakeMixedDocument();
            auto& queue = controller->GetQueue();
            // Drawn alike whatever comes before it in the catalogue.
            Testing::Random random;
            auto const command = maker.Make(*controller, random);
            if (!command)
                continue; // MakesEveryClassOfTheLibraryWithoutChangingTheDocument names the maker
            // Execute and Undo come before the listener is set, so what they announce themselves
            // does not get into heard.
            queue.Execute(command);
            if (undone)
                queue.Undo();
            // A set, because only the kinds of notification matter: repeats and the order of
            // arrival are dropped, and several lists are merged into one.
            std::set<std::string> heard;
            queue.SetListener([&](Kernel::NotificationList const& notifications) {
                std::ranges::copy(GetNames(notifications), std::inserter(heard, heard.end()));
            });
            // This is the moment under test: the step leaves the history, and the listener
            // collects what that announces.
            queue.ClearHistory();
            // When no row was found, row is the end of the table and must not be dereferenced,
            // hence the choice by listed.
            EXPECT_EQ(Words(heard), listed ? row->heard : "") << type << (undone ? ", taken back" : ", done");
            // Counts passes and not classes, so a class heard both done and taken back adds 2.
            announcing += heard.empty() ? 0 : 1;
        }
    }
    // The table lists classes that the catalogue makes.
    for (auto const& row : teardownNews) {
        // The loop above starts from the makers and would never look at a row with a misspelt or
        // removed class; this goes the other way round.
        EXPECT_TRUE(std::ranges::any_of(Testing::GetCommandCatalogue(), [&](auto const& maker) {
            return row.type == std::string(maker.type->GetName());
        })) << row.type;
    }
    // Had the makers all returned null, the checks above would pass without having run a single
    // command; this one would not.
    EXPECT_GT(announcing, 0u);
}
