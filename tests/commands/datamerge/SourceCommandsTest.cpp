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
    Execute<SetDataMergePreviewCommand>(second, true, 2);
    CheckLifeCycle(MakeCounted<DeleteDataMergeSourceCommand>(second));
    EXPECT_THAT(document->GetDataMergeSettings(), ElementsAre(source, third));
    EXPECT_FALSE(second->IsPreviewShown());
    EXPECT_EQ(NotificationNames(),
              (Strings{"AvailableFieldsChanged", "DataMergeOptionsChanged", "DataMergePreviewChanged"}));
    EXPECT_FALSE(FindNotification<DataMergeOptionsChangedNotification>()->GetSource());
    Undo();
    EXPECT_EQ(second->GetPreviewValue("name"), "Cy");
}

TEST_F(DataMergeSources, AForeignSourceIsLeftAloneAndAStoredIndexIsClamped)
{
    auto const foreign = MakeCounted<DataMergeSource>();
    Execute<DeleteDataMergeSourceCommand>(foreign);
    Undo();
    EXPECT_THAT(document->GetDataMergeSettings(), ElementsAre(source));

    auto const stored = LoadWithFields(DeleteDataMergeSourceCommand::GetTypeClassProperties(), [&](auto& out) {
        SaveObjectProperty(out, "news"_tag, foreign);
        out.SaveType("olin"_tag, 99);
    });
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
    SetFilters({byAge});
    auto const fetcher = MakeCounted<DataMergeMemoryFetcher>("name;age\nEve;10\nFay;9");
    CheckOutput<SetDataMergeFetcherOptionsCommand>("", fetcher);
    fetcher->SetData("name\nGus");
    Counted<DataMergeParser> const parser = MakeCounted<DataMergeCsvParser>(';');
    CheckOutput<SetDataMergeParserOptionsCommand>("Fay Eve", parser);
    EXPECT_EQ(source->GetParser(), parser);
    CheckOutput<SetDataMergeFetcherOptionsCommand>("", nullptr);
    EXPECT_EQ(TearDownHistory(), Strings{});
}

TEST_F(DataMergeSources, OutputPagesAreOrderedAndFitted)
{
    Add(document, MakeCounted<SpreadNode>(spread->GetBaseBox(), 2));
    CheckLifeCycle(MakeCounted<SetDataMergeOutputPagesCommand>(source, false, 10, 1));
    EXPECT_EQ(Pages(), std::pair(1, 2));
    CheckLifeCycle(MakeCounted<SetDataMergeOutputPagesCommand>(source, true, 1, 1));
    EXPECT_TRUE(source->CoversWholeDocument());

    EXPECT_EQ(Execute<SetDataMergeOutputPagesCommand>(source, false, 2, 2), Outcome::Stacked);
    EXPECT_EQ(Execute<SetDataMergeOutputPagesCommand>(source, false, -3, 1), Outcome::Merged);
    Undo();
    EXPECT_TRUE(source->CoversWholeDocument());
    Redo();
    EXPECT_EQ(Pages(), std::pair(0, 1));

    Execute<SetDataMergeOutputPagesCommand>(AddSource(), false, 0, 0);
    EXPECT_EQ(Execute<SetDataMergeOutputPagesCommand>(source, false, 0, 0), Outcome::Stacked);
}

TEST_F(DataMergeSources, ADocumentWithoutPagesOutputsPageZero)
{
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

TEST_F(DataMergeSources, StoredCommandsThatLackASourceOrATargetChangeNothing)
{
    SetFilters({over25});
    auto const before = Snapshot();
    int checked = 0;
    for (auto const* const type : Kernel::ClassProperties::GetAll()) {
        if (!type->GetParent() || !std::strstr(type->GetName(), "DataMerge"))
            continue;
        ++checked;
        for (auto const tag : {"srce"_tag, "trgt"_tag, "tagf"_tag, "rule"_tag}) {
            auto const command = LoadWithFields(type, [&](auto& out) {
                if (std::strstr(type->GetName(), "Filter")) // any other command needs nothing but its source
                    SaveObjectProperty(out, "targ"_tag, source);
                out.SaveObject(tag, tag == "srce"_tag ? static_cast<Kernel::Serialisable*>(source) : rule);
            });
            command->Undo();
            Execute(command);
            Undo();
            Redo();
            EXPECT_TRUE(Snapshot() == before) << type->GetName();
        }
    }
    EXPECT_EQ(checked, 27);
}

} // namespace
