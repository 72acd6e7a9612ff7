/*
 * Runs the commands that act on a whole data merge source, from deletion to output pages, and
 * checks the resulting state, the notifications and the way back through Undo. The later tests
 * build stored commands from tagged fields, with objects of fitting and unfitting kinds, and
 * compare document snapshots. They pick the classes from the registry by name, load a command or
 * get null, then drive it in both directions. The fixture's document with its one source is the
 * shared state, and the stored-command tests first give that source two filters.
 */
#include "commands/datamerge/DeleteDataMergeSourceCommand.h"
#include "commands/datamerge/SetDataMergeEnabledCommand.h"
#include "commands/datamerge/SetDataMergeFetcherOptionsCommand.h"
#include "commands/datamerge/SetDataMergeOutputPagesCommand.h"
#include "commands/datamerge/SetDataMergeParserOptionsCommand.h"
#include "tests/commands/datamerge/DataMergeFixture.h"

using namespace Commands;
using testing::ElementsAre;

namespace {

struct DataMergeSources : DataMergeFixture
{
    std::pair<int, int> Pages() const { return {source->GetFirstPage(), source->GetLastPage()}; }
};

TEST_F(DataMergeSources, DeletingASourceHidesItsPreview)
{
    auto const second = AddSource();
    auto const third = AddSource("name\nEve");
    // With record 2 the previewed name is Cy, which the check after Undo relies on.
    Execute<SetDataMergePreviewCommand>(second, true, 2);
    CheckLifeCycle(MakeCounted<DeleteDataMergeSourceCommand>(second));
    EXPECT_THAT(document->GetDataMergeSettings(), ElementsAre(source, third));
    EXPECT_FALSE(second->IsPreviewShown());
    EXPECT_EQ(NotificationNames(),
              (Strings{"AvailableFieldsChanged", "DataMergeOptionsChanged", "DataMergePreviewChanged"}));
    EXPECT_FALSE(FindNotification<DataMergeOptionsChangedNotification>()->GetSource());
    Undo();
    // The value returns without another preview command, so Undo has to restore the preview state
    // along with the source.
    EXPECT_EQ(second->GetPreviewValue("name"), "Cy");
}

TEST_F(DataMergeSources, AForeignSourceIsLeftAloneAndAStoredIndexIsClamped)
{
    // This source was not added to the document, so there is nothing to remove, and Undo must not
    // insert it either.
    auto const foreign = MakeCounted<DataMergeSource>();
    Execute<DeleteDataMergeSourceCommand>(foreign);
    Undo();
    EXPECT_THAT(document->GetDataMergeSettings(), ElementsAre(source));

    // The list holds one source, so the stored index 99 lies past its end. Undo must bring it down
    // to 1 and append.
    auto const stored = LoadWithFields(DeleteDataMergeSourceCommand::GetTypeClassProperties(), [&](auto& out) {
        SaveObjectProperty(out, "news"_tag, foreign);
        out.SaveType("olin"_tag, 99);
    });
    // Undo runs first because the loaded command stands for a deletion that has already happened.
    // The wildcard asks for a second source without saying which object it is.
    stored->Undo();
    EXPECT_THAT(document->GetDataMergeSettings(), ElementsAre(source, testing::_));
    stored->Redo();
    EXPECT_THAT(document->GetDataMergeSettings(), ElementsAre(source));
}

TEST_F(DataMergeSources, ADisabledSourceShowsNoPreview)
{
    Execute<SetDataMergePreviewCommand>(source, true, 1);
    CheckLifeCycle(MakeCounted<SetDataMergeEnabledCommand>(source, false));
    EXPECT_FALSE(source->GetPreviewValue("name"));
    EXPECT_EQ(NotificationNames(), (Strings{"DataMergeOptionsChanged", "DataMergePreviewChanged"}));
    Undo();
    EXPECT_EQ(source->GetPreviewValue("name"), "Bob");
}

TEST_F(DataMergeSources, TheFetcherIsCopiedAndTheParserShared)
{
    // byAge orders the ages as numbers: 9 comes before 10, giving Fay then Eve below, where a
    // comparison as text would put 10 first.
    SetFilters({byAge});
    auto const fetcher = MakeCounted<DataMergeMemoryFetcher>("name;age\nEve;10\nFay;9");
    CheckOutput<SetDataMergeFetcherOptionsCommand>("", fetcher);
    // The output below still shows Fay and Eve rather than Gus, so the source works from a copy
    // taken when the command was made or run.
    fetcher->SetData("name\nGus");
    Counted<DataMergeParser> const parser = MakeCounted<DataMergeCsvParser>(';');
    CheckOutput<SetDataMergeParserOptionsCommand>("Fay Eve", parser);
    EXPECT_EQ(source->GetParser(), parser);
    CheckOutput<SetDataMergeFetcherOptionsCommand>("", nullptr);
    EXPECT_EQ(TearDownHistory(), Strings{});
}

TEST_F(DataMergeSources, OutputPagesAreOrderedAndFitted)
{
    // With this spread the last page index is 2. The arguments 10 and 1 are put in order as 1 to
    // 10, then 10 is brought down to 2.
    Add(document, MakeCounted<SpreadNode>(spread->GetBaseBox(), 2));
    CheckLifeCycle(MakeCounted<SetDataMergeOutputPagesCommand>(source, false, 10, 1));
    EXPECT_EQ(Pages(), std::pair(1, 2));
    CheckLifeCycle(MakeCounted<SetDataMergeOutputPagesCommand>(source, true, 1, 1));
    EXPECT_TRUE(source->CoversWholeDocument());

    EXPECT_EQ(Execute<SetDataMergeOutputPagesCommand>(source, false, 2, 2), Outcome::Stacked);
    // Merges into the command before it, so the single Undo below goes back past both, to the
    // whole document. The range -3 to 1 is fitted to 0 to 1.
    EXPECT_EQ(Execute<SetDataMergeOutputPagesCommand>(source, false, -3, 1), Outcome::Merged);
    Undo();
    EXPECT_TRUE(source->CoversWholeDocument());
    Redo();
    EXPECT_EQ(Pages(), std::pair(0, 1));

    // A command for another source in between stops the merging, so the next one for the first
    // source is stacked by itself.
    Execute<SetDataMergeOutputPagesCommand>(AddSource(), false, 0, 0);
    EXPECT_EQ(Execute<SetDataMergeOutputPagesCommand>(source, false, 0, 0), Outcome::Stacked);
}

TEST_F(DataMergeSources, ADocumentWithoutPagesOutputsPageZero)
{
    // The pages are fitted to the document whose queue runs the command, not to the one that holds
    // the source.
    auto const pageless = MakeCounted<DocumentController>(MakeCounted<DocumentNode>());
    pageless->GetQueue().Execute(MakeCounted<SetDataMergeOutputPagesCommand>(source, false, 1, 3));
    EXPECT_EQ(Pages(), std::pair(0, 0));
}

TEST_F(DataMergeSources, OptionNotificationsMergeOnlyForOneSource)
{
    auto const make = [&](Counted<DataMergeSource> const& named) {
        return MakeCounted<DataMergeOptionsChangedNotification>(controller, false, named);
    };
    EXPECT_TRUE(make(source)->Merge(make(source)));
    EXPECT_TRUE(make(nullptr)->Merge(make(nullptr)));
    EXPECT_FALSE(make(source)->Merge(make(nullptr)));
}

/// The family's classes are those with "DataMerge" in their names. Each is loaded with a target of every kind, held by
/// the source or not, under every tag that a command of the family names its target by.
struct StoredDataMergeCommands : DataMergeSources
{
    StoredDataMergeCommands() { SetFilters({over25, byAge}); }

    template <class Check>
    int ForEachClassAndTarget(Check const& check)
    {
        int classes = 0;
        for (auto const* const type : Kernel::ClassProperties::GetAll()) {
            // Skips the classes without a parent, then those outside the family. For each class
            // that is left, nine tags by nine targets make 81 checks.
            if (!type->GetParent() || !std::strstr(type->GetName(), "DataMerge"))
                continue;
            ++classes;
            for (auto const tag : {"trgt"_tag, "tagf"_tag, "rule"_tag, "clas"_tag, "nwft"_tag, "inft"_tag, "inrl"_tag,
                                   "nxft"_tag, "olft"_tag}) {
                for (Kernel::Serialisable* const target : targets) {
                    SCOPED_TRACE(std::string(type->GetName()) + " with " + Kernel::ToString(tag) + " a " +
                                 target->GetObjectClassProperties()->GetName());
                    check(type, tag, target);
                }
            }
        }
        return classes;
    }

    /// Null when the stream is refused as a whole, as one is where a command keeps a value under the target's tag.
    Counted<DocumentCommand> TryLoad(Kernel::ClassProperties const* type, Kernel::OutSerialiser::Body const& fields)
    {
        try {
            return LoadWithFields(type, fields);
        } catch (Kernel::LoadException const&) {
            ++refused;
            return nullptr;
        }
    }

    /// Undo first, as a stored history that was saved after Undo would run it.
    void RunBackAndForth(Counted<DocumentCommand> const& command)
    {
        if (!command)
            return;
        command->Undo();
        Execute(command);
        Undo();
        Redo();
    }

    int refused = 0;
    Counted<DataMergeRecordValueFilter> stranger = ValueFilter({Rule({Clause("age", Operator::Less, "40")})});
    // These raw pointers stay valid through stranger and the fixture's members. This initialiser
    // reads stranger, which must therefore stay declared above it.
    std::vector<Kernel::Serialisable*> targets{
        source, over25, byAge, process, selected, stranger, rule, stranger->GetRules().front(), clause};
};

TEST_F(StoredDataMergeCommands, WithoutASourceNoneChangesAnything)
{
    auto const before = Snapshot();
    int const classes = ForEachClassAndTarget([&](auto const* type, Kernel::IDTag tag, Kernel::Serialisable* target) {
        RunBackAndForth(TryLoad(type, [&](auto& out) { out.SaveObject(tag, target); }));
        EXPECT_TRUE(Snapshot() == before);
    });
    // Shows that the loop found its classes and did not pass by checking nothing. Registering
    // another class with DataMerge in its name changes this number.
    EXPECT_EQ(classes, 27);
    // Only the commands that keep a value under nwft refuse an object there.
    EXPECT_LT(refused, classes * std::ssize(targets));
}

TEST_F(StoredDataMergeCommands, WithASourceAndATargetOfAnyKindEachUndoesWhatItDid)
{
    auto const before = Snapshot();
    ForEachClassAndTarget([&](auto const* type, Kernel::IDTag tag, Kernel::Serialisable* target) {
        auto const command = TryLoad(type, [&](auto& out) {
            // The commands differ in the tag that names their source, so it is written under three
            // of them.
            for (auto const sourceTag : {"srce"_tag, "targ"_tag, "news"_tag})
                out.SaveObject(sourceTag, source);
            out.SaveObject(tag, target);
        });
        if (!command)
            return;
        Execute(command);
        Undo();
        EXPECT_TRUE(Snapshot() == before) << "after Undo";
        Redo();
        Undo();
        EXPECT_TRUE(Snapshot() == before) << "after Redo and Undo";
    });
}

TEST_F(StoredDataMergeCommands, WithASourceAndNoTargetNoneChangesAnything)
{
    auto const before = Snapshot();
    for (auto const* const type : Kernel::ClassProperties::GetAll()) {
        if (!type->GetParent() || !std::strstr(type->GetName(), "DataMerge") || !std::strstr(type->GetName(), "Filter"))
            continue;
        SCOPED_TRACE(type->GetName());
        RunBackAndForth(TryLoad(type, [&](auto& out) {
            for (auto const sourceTag : {"srce"_tag, "targ"_tag})
                out.SaveObject(sourceTag, source);
        }));
        EXPECT_TRUE(Snapshot() == before);
    }
}

} // namespace
