// Steps that must cost what they change: every data merge step beside many enabled filters or over many records, on a
// disabled filter (which changes no record) and on an enabled one at the end (which filters what reaches it), and the
// steps on the source itself beside the same filters; every step of the index on one topic or link, beside many links
// or many topics; a raster step under a 64 by 64 selection on a layer of growing side; a bitmap replaced by one that
// differs in a pixel or in none. Each case times its Execute, Undo and Redo apart (the second argument: 0, 1 and 2).

#include "bench/IndexDocument.h"
#include "bench/RasterDocument.h"
#include "bench/RecordTable.h"
#include "bench/StepTiming.h"
#include "commands/datamerge/AddDataMergeFilterClauseCommand.h"
#include "commands/datamerge/AddDataMergeFilterCommand.h"
#include "commands/datamerge/AddDataMergeFilterRuleCommand.h"
#include "commands/datamerge/DeleteDataMergeFilterClauseCommand.h"
#include "commands/datamerge/DeleteDataMergeFilterCommand.h"
#include "commands/datamerge/DeleteDataMergeSourceCommand.h"
#include "commands/datamerge/SetDataMergeEnabledCommand.h"
#include "commands/datamerge/SetDataMergeFetcherOptionsCommand.h"
#include "commands/datamerge/SetDataMergeFilterAllowedRecords.h"
#include "commands/datamerge/SetDataMergeFilterEnabledCommand.h"
#include "commands/datamerge/SetDataMergeJavaScriptFilterNameCommand.h"
#include "commands/datamerge/SetDataMergeJavaScriptFilterScriptCommand.h"
#include "commands/datamerge/SetDataMergeOutputPagesCommand.h"
#include "commands/datamerge/SetDataMergeParserOptionsCommand.h"
#include "commands/datamerge/SetDataMergeProcessFilterActionCommand.h"
#include "commands/datamerge/SetDataMergeProcessFilterReplacementFieldCommand.h"
#include "commands/datamerge/SetDataMergeProcessFilterReplacementValueCommand.h"
#include "commands/datamerge/SetDataMergeProcessFilterWarningMessageCommand.h"
#include "commands/datamerge/SetDataMergeSortFilterAscendingCommand.h"
#include "commands/datamerge/SetDataMergeSortFilterFieldIdCommand.h"
#include "commands/datamerge/SetDataMergeValueFilterClauseCombineCommand.h"
#include "commands/datamerge/SetDataMergeValueFilterFieldIdCommand.h"
#include "commands/datamerge/SetDataMergeValueFilterMatchValueCommand.h"
#include "commands/datamerge/SetDataMergeValueFilterMatchValuesCommand.h"
#include "commands/datamerge/SetDataMergeValueFilterMatchValuesIncludeAllCommand.h"
#include "commands/datamerge/SetDataMergeValueFilterOperatorCommand.h"
#include "commands/datamerge/SetDataMergeValueFilterRuleCombineCommand.h"
#include "commands/index/AddIndexCrossReferenceCommand.h"
#include "commands/index/DeleteIndexCrossReferenceCommand.h"
#include "commands/index/DeleteIndexTopicCommand.h"
#include "commands/index/DeleteTocStyleCommand.h"
#include "commands/index/InsertIndexMarkWithNewTopicCommand.h"
#include "commands/index/RenameIndexTopicCommand.h"
#include "commands/index/RenameTocStyleCommand.h"
#include "commands/index/ReparentIndexCrossReferenceCommand.h"
#include "commands/index/ReparentIndexTopicCommand.h"
#include "commands/index/SetIndexFragmentCommand.h"
#include "commands/index/SetIndexLanguageCommand.h"
#include "commands/index/SetIndexOptionCommand.h"
#include "commands/index/SetIndexTopicGUIDCommand.h"
#include "commands/index/SetIndexTopicSortCommand.h"
#include "commands/index/UpdateTocStyleCommand.h"
#include "commands/shapes/ReplaceBitmapCommand.h"
#include "platform/document/SelectionRasterNode.h"
#include "platform/document/history/Storage.h"
#include "platform/document/selection/TextSelection.h"
#include "platform/raster/RasterFilterPlugin.h"
#include "platform/stock/AddIndexTopicCommand.h"
#include "platform/story/IndexMarkGlyph.h"
#include "raster/effects/dither/RasterWebSafeDitherCommand.h"
#include "raster/effects/pluginfilter/RasterPluginFilterCommand.h"
#include "raster/effects/polar/RasterPolarToRectangularCommand.h"
#include "raster/effects/polar/RasterRectangularToPolarCommand.h"
#include "raster/effects/solarise/RasterSolariseCommand.h"
#include "raster/pipeline/driver/ProcessEntry.h"

#include <cstring>

using Kernel::Counted;
using Kernel::MakeCounted;
using namespace Commands;

namespace {

using Operator = DataMergeRuleOperator;

// Both clauses use NotEqual, so a record fails a clause only if its age is exactly the given
// number or its name is "nobody". The clause order matters elsewhere: MergeDocument takes the
// front one, on age, as the clause to edit, and DeleteClause removes the back one, on name.
Counted<DataMergeRule> MakeRule(int age)
{
    return MakeCounted<DataMergeRule>(
        DataMergeRule::Clauses{MakeCounted<DataMergeRuleClause>("age", Operator::NotEqual, std::to_string(age)),
                               MakeCounted<DataMergeRuleClause>("name", Operator::NotEqual, "nobody")});
}

/// A source whose enabled filters each test every record and keep them all, followed by one filter of each kind, all
/// enabled or all disabled, on which the steps work.
struct MergeDocument
{
    // The member initialisers below run before this body, so the source and the five filters
    // already exist here. The body only fills and links them, directly and not through commands,
    // so the document's queue holds no step before the timed one.
    MergeDocument(std::int64_t records, std::int64_t filters, bool enabled)
    {
        // A reference to the source's own list: what is pushed here is what the source filters
        // with.
        auto& list = source->GetFilters();
        // The ages run upwards from 100, so no two of these filters hold the same rule: 1'000
        // filters test for 100 to 1'099.
        for (std::int64_t number = 0; number < filters; ++number)
            list.push_back(MakeCounted<DataMergeRecordValueFilter>(
                DataMergeRecordValueFilter::Rules{MakeRule(static_cast<int>(100 + number))}));
        // Gives the process filter a clause of its own to test, age equal to 1000, so that it has
        // a condition to evaluate when enabled.
        process->GetRule()->GetClauses().push_back(MakeCounted<DataMergeRuleClause>("age", Operator::Equal, "1000"));
        // A starting text that differs from the "new" which SetProcessWarning sets, so that step
        // has a real change to make.
        process->SetWarningMessageValue("old");
        // The list's type is spelled out because the five handles point to different classes and a
        // braced list would not deduce their common base. The order here is the order in the
        // source: these come after the filters added above, with the value filter first and the
        // sort filter last.
        for (Counted<DataMergeFilter> const& filter :
             std::initializer_list<Counted<DataMergeFilter>>{value, process, selected, script, sort}) {
            filter->SetIsEnabled(enabled);
            list.push_back(filter);
        }
        // Replaces the fetcher that the source was built with, once the filters are in place, so
        // the count read below is taken over the full table and the full list.
        source->SetFetcher(MakeCounted<DataMergeMemoryFetcher>(Bench::MakeRecordTable(records)));
        // Puts the source in the document's own list, which is where DeleteSource expects to find
        // it.
        controller->GetDocument()->GetDataMergeSettings().push_back(source);
        // Must stay the last statement: anything changed after this read could leave work for the
        // first timed phase. DoNotOptimize keeps the compiler from dropping the call for its
        // unused result.
        benchmark::DoNotOptimize(source->GetRecordCount()); // parsing and the first run are not what is measured
    }

    Counted<DocumentController> controller = DocumentController::Create({0, 0, 100, 100});
    Counted<DataMergeSource> source =
        MakeCounted<DataMergeSource>(MakeCounted<DataMergeMemoryFetcher>(""), MakeCounted<DataMergeCsvParser>());
    // Members are initialised in the order they are declared, so rule must stay above clause,
    // which reads it, and above value, which holds it. The handles share the objects: a step on
    // rule or clause changes what the value filter tests.
    Counted<DataMergeRule> rule = MakeRule(200);
    Counted<DataMergeRuleClause> clause = rule->GetClauses().front();
    Counted<DataMergeRecordValueFilter> value =
        MakeCounted<DataMergeRecordValueFilter>(DataMergeRecordValueFilter::Rules{rule});
    Counted<DataMergeProcessFilter> process = MakeCounted<DataMergeProcessFilter>();
    // The range starts at 0 and reaches far beyond the largest table, 100'000 records, so this
    // filter drops none of them.
    Counted<DataMergeSelectedRecordsFilter> selected =
        MakeCounted<DataMergeSelectedRecordsFilter>(Kernel::IndexRangeList({{0, 1'000'000}}));
    Counted<DataMergeJavaScriptFilter> script = MakeCounted<DataMergeJavaScriptFilter>();
    Counted<DataMergeSortFilter> sort = MakeCounted<DataMergeSortFilter>("name");
};

using MergeStep = Counted<DocumentCommand> (*)(MergeDocument const&);

// One entry of the table below. The name becomes part of the benchmark's name, and make is a plain
// function pointer, so the lambdas in the table may capture nothing and must take all they need
// from the document passed in.
struct NamedMergeStep
{
    char const* name;
    MergeStep make;
};

// An entry builds a new command when called and does not run it; running it is left to TimePhase.
// The document is const, but its handles still give access to the shared source and filters that
// the commands change.
NamedMergeStep const mergeSteps[]{
    {"AddFilter",
     [](MergeDocument const& d) -> Counted<DocumentCommand> {
         // The new filter takes over the value filter's enabled state. In the OnDisabled cases it
         // is therefore disabled too and changes no record, and in the OnEnabled cases it has to
         // filter.
         auto const filter = MakeCounted<DataMergeRecordValueFilter>(DataMergeRecordValueFilter::Rules{MakeRule(300)});
         filter->SetIsEnabled(d.value->IsEnabled());
         return MakeCounted<AddDataMergeFilterCommand>(d.source, filter, d.sort);
     }},
    {"DeleteFilter",
     [](MergeDocument const& d) -> Counted<DocumentCommand> {
         return MakeCounted<DeleteDataMergeFilterCommand>(d.source, d.value);
     }},
    {"SetFilterEnabled",
     [](MergeDocument const& d) -> Counted<DocumentCommand> {
         // The target state is the opposite of the one found when the command is made. In the
         // OnDisabled case the step thus switches the filter on, and in the OnEnabled case it
         // switches it off.
         return MakeCounted<SetDataMergeFilterEnabledCommand>(d.source, d.value, !d.value->IsEnabled());
     }},
    {"AddRule",
     [](MergeDocument const& d) -> Counted<DocumentCommand> {
         // The value filter starts with one rule, on age 200; this gives it a second one, on age
         // 300.
         return MakeCounted<AddDataMergeFilterRuleCommand>(d.source, d.value, MakeRule(300), nullptr);
     }},
    {"AddClause",
     [](MergeDocument const& d) -> Counted<DocumentCommand> {
         return MakeCounted<AddDataMergeFilterClauseCommand>(
             d.source, d.rule, MakeCounted<DataMergeRuleClause>("age", Operator::Less, "1000"), nullptr);
     }},
    {"DeleteClause",
     [](MergeDocument const& d) -> Counted<DocumentCommand> {
         // Removes the clause on name and leaves the one on age, which d.clause refers to.
         return MakeCounted<DeleteDataMergeFilterClauseCommand>(d.source, d.value, d.rule, d.rule->GetClauses().back());
     }},
    {"SetRuleCombine",
     [](MergeDocument const& d) -> Counted<DocumentCommand> {
         return MakeCounted<SetDataMergeValueFilterRuleCombineCommand>(d.source, d.value,
                                                                       DataMergeRuleAggregateFunction::Any);
     }},
    {"SetClauseCombine",
     [](MergeDocument const& d) -> Counted<DocumentCommand> {
         // This rule has two clauses, on age and on name, so the way they combine matters to the
         // result, whereas the value filter in SetRuleCombine holds a single rule.
         return MakeCounted<SetDataMergeValueFilterClauseCombineCommand>(d.source, d.rule,
                                                                         DataMergeRuleAggregateFunction::Any);
     }},
    {"SetClauseField",
     [](MergeDocument const& d) -> Counted<DocumentCommand> {
         // The clause keeps its operator and value, so "age is not 200" becomes "name is not 200".
         return MakeCounted<SetDataMergeValueFilterFieldIdCommand>(d.source, d.clause, "name");
     }},
    {"SetClauseOperator",
     [](MergeDocument const& d) -> Counted<DocumentCommand> {
         // Turns "age is not 200" into "age is less than 200".
         return MakeCounted<SetDataMergeValueFilterOperatorCommand>(d.source, d.clause, Operator::Less);
     }},
    {"SetClauseMatchValue",
     [](MergeDocument const& d) -> Counted<DocumentCommand> {
         return MakeCounted<SetDataMergeValueFilterMatchValueCommand>(d.source, d.clause, "25");
     }},
    {"SetClauseMatchValues",
     [](MergeDocument const& d) -> Counted<DocumentCommand> {
         return MakeCounted<SetDataMergeValueFilterMatchValuesCommand>(d.source, d.clause, "25", false);
     }},
    {"SetClauseIncludeAll",
     [](MergeDocument const& d) -> Counted<DocumentCommand> {
         return MakeCounted<SetDataMergeValueFilterMatchValuesIncludeAllCommand>(d.source, d.clause, false);
     }},
    {"SetSortAscending",
     [](MergeDocument const& d) -> Counted<DocumentCommand> {
         return MakeCounted<SetDataMergeSortFilterAscendingCommand>(d.source, d.sort, false);
     }},
    {"SetSortField",
     [](MergeDocument const& d) -> Counted<DocumentCommand> {
         // The sort filter is built on "name", so sorting by "age" is a change of key and the
         // enabled filter has to order the records anew.
         return MakeCounted<SetDataMergeSortFilterFieldIdCommand>(d.source, d.sort, "age");
     }},
    {"SetProcessAction",
     [](MergeDocument const& d) -> Counted<DocumentCommand> {
         return MakeCounted<SetDataMergeProcessFilterActionCommand>(d.source, d.process,
                                                                    DataMergeProcessFilter::Action::Replace);
     }},
    {"SetProcessWarning",
     [](MergeDocument const& d) -> Counted<DocumentCommand> {
         return MakeCounted<SetDataMergeProcessFilterWarningMessageCommand>(d.source, d.process, "new");
     }},
    {"SetProcessField",
     [](MergeDocument const& d) -> Counted<DocumentCommand> {
         return MakeCounted<SetDataMergeProcessFilterReplacementFieldCommand>(d.source, d.process, "age");
     }},
    {"SetProcessValue",
     [](MergeDocument const& d) -> Counted<DocumentCommand> {
         return MakeCounted<SetDataMergeProcessFilterReplacementValueCommand>(d.source, d.process, "0");
     }},
    {"SetAllowedRecords",
     [](MergeDocument const& d) -> Counted<DocumentCommand> {
         // Halves the upper end from 1'000'000 to 500'000. That still lies beyond the largest
         // table of 100'000 records, so the setting changes while the records kept stay the same.
         return MakeCounted<SetDataMergeFilterAllowedRecords>(d.source, d.selected,
                                                              Kernel::IndexRangeList({{0, 500'000}}));
     }},
    {"SetScript",
     [](MergeDocument const& d) -> Counted<DocumentCommand> {
         return MakeCounted<SetDataMergeJavaScriptFilterScriptCommand>(d.source, d.script, "return true;");
     }},
    {"SetScriptName",
     [](MergeDocument const& d) -> Counted<DocumentCommand> {
         return MakeCounted<SetDataMergeJavaScriptFilterNameCommand>(d.source, d.script, "checks");
     }},
    // The steps on the source itself, beside the same filters: the fetcher and parser are the source's data, whose
    // records are worked out again when next read.
    {"SetSourceEnabled",
     [](MergeDocument const& d) -> Counted<DocumentCommand> {
         return MakeCounted<SetDataMergeEnabledCommand>(d.source, false);
     }},
    {"SetOutputPages",
     [](MergeDocument const& d) -> Counted<DocumentCommand> {
         return MakeCounted<SetDataMergeOutputPagesCommand>(d.source, false, 0, 0);
     }},
    {"SetFetcher",
     [](MergeDocument const& d) -> Counted<DocumentCommand> {
         // Hands the source the fetcher it already has, so the table's text stays the same and the
         // step measures the cost of setting a fetcher, not of building a new one.
         return MakeCounted<SetDataMergeFetcherOptionsCommand>(d.source, d.source->GetFetcher());
     }},
    {"SetParser",
     [](MergeDocument const& d) -> Counted<DocumentCommand> {
         return MakeCounted<SetDataMergeParserOptionsCommand>(d.source, MakeCounted<DataMergeCsvParser>());
     }},
    {"DeleteSource",
     [](MergeDocument const& d) -> Counted<DocumentCommand> {
         return MakeCounted<DeleteDataMergeSourceCommand>(d.source);
     }},
};

/// The index's steps on one topic or link of a LinkedIndex: its middle topic, the link from it to the next, its first
/// topic as another end. Each round puts the document back, so a step that sets a value sets the same one each time.
struct IndexCase : Bench::LinkedIndex
{
    // The base class builds the topics, the links and the frame first; this body adds what some
    // steps need to act on.
    IndexCase(std::int64_t count, bool linked) : LinkedIndex(count, linked)
    {
        auto& story = frame->GetMutableStory();
        // The range from 2 to 2 is empty, so the mark is inserted and no text is replaced. It
        // refers to the topic after the middle one, which gives DeleteMarkedTopic a topic that the
        // story really mentions.
        story.ReplaceText({story, {2, 2}}, Story::GlyphString(MakeCounted<Story::IndexMarkGlyph>(AfterMiddle())));
        // The three steps on a style look it up by the name "Contents", so the name here and the
        // names there must change together.
        controller->GetTextStyleSheet().SetStyle(AlterTocCommand::MakeTocStyle("Contents"));
    }

    // An empty selection at 6, beyond the mark inserted at 2, so the steps that insert a mark put
    // theirs in at a different place. The frame's story must be long enough to reach it.
    Counted<Selection const> Caret() const { return SelectText(frame, {{6, 6}}); }
};

using IndexStep = Counted<DocumentCommand> (*)(IndexCase const&);

// As with mergeSteps, the lambdas capture nothing and build a fresh command on each call. Steps
// that ignore their argument act on the whole index or on a style, or add a topic at the top
// level.
std::pair<char const*, IndexStep> const indexSteps[]{
    {"AddTopic",
     [](IndexCase const&) -> Counted<DocumentCommand> {
         return MakeCounted<AddIndexTopicCommand>(std::vector<Kernel::String>{"New"});
     }},
    {"AddSubTopic",
     [](IndexCase const& d) -> Counted<DocumentCommand> {
         return MakeCounted<AddIndexTopicCommand>(std::vector<Kernel::String>{"New"}, d.Middle());
     }},
    {"InsertMark",
     [](IndexCase const& d) -> Counted<DocumentCommand> {
         return MakeCounted<InsertIndexMarkCommand>(d.Middle(), "", d.Caret());
     }},
    {"InsertMarkByName",
     [](IndexCase const& d) -> Counted<DocumentCommand> {
         // The name passed is that of a topic that exists already, the middle one. The two entries
         // after this call the same function with "New" instead, at the top level and then under
         // the middle topic.
         return InsertIndexMarkWithNewTopicCommand::MakeInsertIndexMarkCommand(
             d.controller, nullptr, nullptr, d.Middle()->GetName(), "", d.Caret(), "", false);
     }},
    {"InsertMarkWithNewTopic",
     [](IndexCase const& d) -> Counted<DocumentCommand> {
         return InsertIndexMarkWithNewTopicCommand::MakeInsertIndexMarkCommand(d.controller, nullptr, nullptr, "New",
                                                                               "", d.Caret(), "", false);
     }},
    {"InsertMarkWithNewSubTopic",
     [](IndexCase const& d) -> Counted<DocumentCommand> {
         return InsertIndexMarkWithNewTopicCommand::MakeInsertIndexMarkCommand(
             d.controller, nullptr, nullptr, "New", d.Middle()->GetName(), d.Caret(), "", false);
     }},
    {"DeleteTopic",
     [](IndexCase const& d) -> Counted<DocumentCommand> {
         // The middle topic is the start of a link, while DeleteMarkedTopic below removes the
         // topic at the end of that link, which also has a mark in the story.
         return MakeCounted<DeleteIndexTopicCommand>(std::vector<TopicHandle>{d.Middle()});
     }},
    {"DeleteMarkedTopic",
     [](IndexCase const& d) -> Counted<DocumentCommand> {
         return MakeCounted<DeleteIndexTopicCommand>(std::vector<TopicHandle>{d.AfterMiddle()});
     }},
    {"RenameTopic",
     [](IndexCase const& d) -> Counted<DocumentCommand> {
         return MakeCounted<RenameIndexTopicCommand>(d.Middle(), "Renamed");
     }},
    {"SetTopicSort",
     [](IndexCase const& d) -> Counted<DocumentCommand> {
         return MakeCounted<SetIndexTopicSortCommand>(d.Middle(), "Sorted");
     }},
    {"SetTopicGUID",
     [](IndexCase const& d) -> Counted<DocumentCommand> {
         return MakeCounted<SetIndexTopicGUIDCommand>(d.Middle(), "bound");
     }},
    {"ReparentTopic",
     [](IndexCase const& d) -> Counted<DocumentCommand> {
         // Moves the middle topic under the first one. The two must differ, which the counts used
         // here, 300 and more, ensure.
         return MakeCounted<ReparentIndexTopicCommand>(d.Middle(), d.topics.front());
     }},
    {"AddCrossReference",
     [](IndexCase const& d) -> Counted<DocumentCommand> {
         return MakeCounted<AddIndexCrossReferenceCommand>(d.Middle(), d.topics.front());
     }},
    {"DeleteCrossReference",
     [](IndexCase const& d) -> Counted<DocumentCommand> {
         return MakeCounted<DeleteIndexCrossReferenceCommand>(d.Middle(), d.AfterMiddle());
     }},
    {"ReparentCrossReference",
     [](IndexCase const& d) -> Counted<DocumentCommand> {
         // Keeps the link's start at the middle topic and moves its end from the next topic to the
         // first.
         return MakeCounted<ReparentIndexCrossReferenceCommand>(d.Middle(), d.AfterMiddle(), d.topics.front());
     }},
    {"SetOption",
     [](IndexCase const& d) -> Counted<DocumentCommand> {
         // Asks for the opposite of the current option, so the step has a change to make whatever
         // the index starts with.
         return MakeCounted<SetIndexOptionCommand>(
             SetIndexOptionCommand::Option::ExpandCrossReferences,
             !d.controller->GetDocument()->GetIndex().ShouldExpandCrossReferences());
     }},
    {"SetLanguage",
     [](IndexCase const&) -> Counted<DocumentCommand> { return MakeCounted<SetIndexLanguageCommand>("en-GB"); }},
    {"SetFragment",
     [](IndexCase const&) -> Counted<DocumentCommand> {
         return MakeCounted<SetIndexFragmentCommand>(IndexFragmentSeparator::See, "see");
     }},
    {"DeleteTocStyle",
     [](IndexCase const&) -> Counted<DocumentCommand> { return MakeCounted<DeleteTocStyleCommand>("Contents"); }},
    {"RenameTocStyle",
     [](IndexCase const&) -> Counted<DocumentCommand> {
         return MakeCounted<RenameTocStyleCommand>("Contents", "Table");
     }},
    {"UpdateTocStyle",
     [](IndexCase const&) -> Counted<DocumentCommand> {
         return MakeCounted<UpdateTocStyleCommand>(
             "Contents", MakeCounted<Story::TocStyleDelta>(Story::TocAtt{"Contents", {"Heading 1"}}));
     }},
};

/// A 64 by 64 selection in the middle of a layer of that side.
Counted<DocumentController> MakeSmallSelection(std::int64_t side)
{
    // The selection's corner, not its centre, lies at half the side, rounded down: for a side of
    // 819 it covers 409 to 473 both ways. A side below 127 would let it run over the layer's edge.
    auto const controller = MakeRasterDocument(*MakeRandomBitmap(Raster::Format::RGBA8, static_cast<int>(side)));
    controller->SetRasterSelection(MakeCounted<SelectionRasterNode>(
        *MakeRandomBitmap(Raster::Format::A8, 64, 1, 255), Geometry::Transform::Translation(side / 2, side / 2)));
    return controller;
}

/// Inverts the colours of each piece, which it makes from the same rectangle of the original.
class InvertPlugin : public Raster::RasterFilterPlugin
{
public:
    Kernel::String GetDisplayName() const override { return "Invert"; }
    // Several pieces may be filtered at once. That holds because FilterOutput keeps nothing in
    // members and writes only to the output it is given; state added to this class would need its
    // own protection.
    bool SupportsParallelTiles() const override { return true; }

protected:
    // FilterOutput counts four samples of one byte per pixel, so another format would be read with
    // the wrong size and must be turned down here.
    bool CanFilter(Image const& image) const override { return image.format == Raster::Format::RGBA8; }
    // An output pixel depends only on the input pixel at the same place, so no margin is asked
    // for. FilterOutput relies on this: it uses one index for both buffers.
    Raster::PixelRect MeasureRequiredInput(Image const&, Raster::PixelRect const& output) const override
    {
        return output;
    }
    bool FilterOutput(Image const&, Raster::PixelRect const&, Raster::PixelRect const& output, void const* input,
                      void* pixels) const override
    {
        auto const* from = static_cast<std::uint8_t const*>(input);
        auto* to = static_cast<std::uint8_t*>(pixels);
        // Width is widened to std::size_t first, so the product is not worked out in a narrower
        // type. A piece of 64 by 64 has 16'384 samples. The fourth sample of a pixel is its alpha
        // and is copied: 10, 200, 0, 128 becomes 245, 55, 255, 128.
        for (std::size_t sample = 0; sample < static_cast<std::size_t>(output.Width()) * output.Height() * 4; ++sample)
            to[sample] = sample % 4 == 3 ? from[sample] : static_cast<std::uint8_t>(255 - from[sample]);
        return true;
    }
};

void RasterUnderSmallSelection(benchmark::State& state, std::function<Counted<DocumentCommand>()> const& make)
{
    auto const controller = MakeSmallSelection(state.range(0));
    Bench::TimePhase(state, *controller, make);
}

/// A layer of that side replaced by a bitmap made apart that differs from it in one pixel, or in none.
Counted<Raster::DynamicBitmap> MakeReplacement(Raster::DynamicBitmap const& layer, bool differs)
{
    // A buffer of the same size and format but with memory of its own, so the replacement does not
    // share the layer's storage even when its pixels are equal.
    Raster::DynamicBuffer buffer(layer.GetWidth(), layer.GetHeight(), layer.GetFormat());
    ProcessIntoBuffer(Raster::Copy(), buffer, layer, {0, 0});
    // The code below reads and writes the first byte through GetBuffer, so the copied pixels must
    // have been synchronised before that.
    buffer.SyncHostCache();
    // Flipping all bits changes the byte whatever it holds, while a fixed value could happen to
    // equal the one already there. For 0x2A the complement as unsigned ends in 0xD5, and the cast
    // keeps just that byte. One byte lies within one pixel, so a single pixel differs.
    if (differs)
        buffer.GetBuffer()[0] = static_cast<std::byte>(~std::to_integer<unsigned>(buffer.GetBuffer()[0]));
    return ToBitmap(buffer);
}

void ReplaceBitmapStep(benchmark::State& state, bool differs)
{
    auto const controller =
        MakeRasterDocument(*MakeRandomBitmap(Raster::Format::RGBA8, static_cast<int>(state.range(0))));
    // The pointer does not own the layer; the controller keeps it alive. It is used here only to
    // read the original bitmap before the first step runs.
    auto const* const layer = CachedInterfaceCast<RasterNode>(controller->GetCurrentSpread()->GetFirstChild());
    // Made once, outside the timed phases, and shared by the commands of all rounds, so neither
    // the copy nor the comparison buffer counts towards the step.
    auto const replacement = MakeReplacement(*layer->GetBitmap(), differs);
    Bench::TimePhase(state, *controller, [&] { return MakeCounted<ReplaceBitmapCommand>(replacement); });
}

/// What one replacement adds to the saved document and history, as the counter "bytes".
void ReplaceBitmapSavedBytes(benchmark::State& state, bool differs)
{
    auto const controller =
        MakeRasterDocument(*MakeRandomBitmap(Raster::Format::RGBA8, static_cast<int>(state.range(0))));
    auto const* const layer = CachedInterfaceCast<RasterNode>(controller->GetCurrentSpread()->GetFirstChild());
    auto const replacement = MakeReplacement(*layer->GetBitmap(), differs);
    // Saved before the step runs, so that the difference below covers the new bitmap in the
    // document as well as the step in the history.
    auto const before = SaveDocumentAndHistory(*controller).size();
    controller->GetQueue().Execute(MakeCounted<ReplaceBitmapCommand>(replacement));
    // The result is the counter, not the time: saving again without a further step repeats the
    // same measurement, which is why these cases are registered with a single iteration.
    for (auto _ : state)
        state.counters["bytes"] = static_cast<double>(SaveDocumentAndHistory(*controller).size() - before);
}

/// One source of that many deleted, each a short table of its own: the last one, or the one in the middle.
void DeleteSourceAmongSources(benchmark::State& state, bool middle)
{
    auto const controller = DocumentController::Create({0, 0, 100, 100});
    auto& sources = controller->GetDocument()->GetDataMergeSettings();
    for (auto count = state.range(0); count > 0; --count)
        sources.push_back(MakeCounted<DataMergeSource>(MakeCounted<DataMergeMemoryFetcher>(Bench::MakeRecordTable(3)),
                                                       MakeCounted<DataMergeCsvParser>()));
    // A copy of the handle, not a reference into the list: the step takes the entry out of the
    // list, and the next command still needs this source. With 1'000 sources the middle one has
    // index 500 and the last 999. The count must be at least 1.
    auto const source = sources[middle ? sources.size() / 2 : sources.size() - 1];
    Bench::TimePhase(state, *controller, [&] { return MakeCounted<DeleteDataMergeSourceCommand>(source); });
}

/// A fixed count of rounds: the build before this change takes a second for each phase of the larger cases.
constexpr std::int64_t MergeRounds = 5;

// The lambda is called on the spot, so the cases are registered while the program's statics are
// initialised; the constant exists only to make that happen. Both step tables must stay above it
// in this file, so that they are initialised first.
[[maybe_unused]] bool const stepCostCases = [] {
    for (auto const& [name, make] : mergeSteps) {
        for (bool const enabled : {false, true}) {
            auto const prefix = std::string("Merge") + name + (enabled ? "OnEnabled" : "OnDisabled");
            // A plain copy for the lambdas to capture, since not every compiler lets them capture
            // a structured binding. They capture it by value because they run long after this loop
            // has ended.
            auto const step = make;
            Bench::AddPhases(
                prefix + "BesideFilters",
                [step, enabled](benchmark::State& state) {
                    // The records stay at 10'000 while the filters grow. The OverRecords cases
                    // below do the reverse, with 10 filters and a growing table, so a step that
                    // scales badly shows which of the two it depends on.
                    MergeDocument const document(10'000, state.range(0), enabled);
                    Bench::TimePhase(state, *document.controller, [&] { return step(document); });
                },
                {10, 100, 1'000}, benchmark::kMicrosecond, MergeRounds);
            Bench::AddPhases(
                prefix + "OverRecords",
                [step, enabled](benchmark::State& state) {
                    MergeDocument const document(state.range(0), 10, enabled);
                    Bench::TimePhase(state, *document.controller, [&] { return step(document); });
                },
                {1'000, 10'000, 100'000}, benchmark::kMicrosecond, MergeRounds);
        }
    }

    for (bool const middle : {false, true}) {
        Bench::AddPhases(
            middle ? "MergeDeleteMiddleSourceAmongSources" : "MergeDeleteLastSourceAmongSources",
            [middle](benchmark::State& state) { DeleteSourceAmongSources(state, middle); }, {1'000, 10'000, 100'000},
            benchmark::kMicrosecond, MergeRounds);
    }

    for (auto const& [name, make] : indexSteps) {
        for (bool const linked : {true, false}) {
            auto const step = make;
            // The name joins the parts, as in "IndexRenameTopicBesideLinks". The two kinds of
            // document use different ranges, but both grow tenfold from one size to the next, so
            // their ratios can be read alike.
            Bench::AddPhases(
                std::string("Index") + name + (linked ? "BesideLinks" : "BesideTopics"),
                [step, linked](benchmark::State& state) {
                    IndexCase const document(state.range(0), linked);
                    Bench::TimePhase(state, *document.controller, [&] { return step(document); });
                },
                linked ? std::initializer_list<std::int64_t>{300, 3'000, 30'000}
                       : std::initializer_list<std::int64_t>{1'000, 10'000, 100'000},
                benchmark::kMicrosecond);
        }
    }

    // The sides grow by about the square root of ten, so the area grows tenfold: 819, 2'590 and
    // 8'192 squared give about 0.67, 6.7 and 67 million pixels. The selection stays at 64 by 64,
    // so a step that costs what it changes should stay level.
    std::initializer_list<std::int64_t> const sides{819, 2'590, 8'192};
    auto const plugin = MakeCounted<InvertPlugin>();
    // These are std::function objects and not function pointers, because the plugin step has a
    // capture. It holds the plugin by value, and that handle keeps the one shared plugin alive
    // after this registration has returned.
    std::pair<char const*, std::function<Counted<DocumentCommand>()>> const rasterSteps[]{
        {"Solarise", [] { return MakeCounted<RasterSolariseCommand>(); }},
        {"WebSafeDither", [] { return MakeCounted<RasterWebSafeDitherCommand>(); }},
        {"RectangularToPolar", [] { return MakeCounted<RasterRectangularToPolarCommand>(); }},
        {"PolarToRectangular", [] { return MakeCounted<RasterPolarToRectangularCommand>(); }},
        {"PluginFilter", [plugin] { return MakeCounted<RasterPluginFilterCommand>(plugin); }},
    };
    for (auto const& [name, make] : rasterSteps) {
        auto const step = make;
        Bench::AddPhases(
            std::string(name) + "UnderSmallSelection",
            [step](benchmark::State& state) { RasterUnderSmallSelection(state, step); }, sides,
            benchmark::kMicrosecond);
    }
    for (bool const differs : {true, false}) {
        auto const name = std::string("ReplaceBitmap") + (differs ? "ByOnePixel" : "BySamePixels");
        Bench::AddPhases(
            name, [differs](benchmark::State& state) { ReplaceBitmapStep(state, differs); }, sides,
            benchmark::kMicrosecond);
        // Registered directly and not through AddPhases, as there is one figure per side and no
        // Execute, Undo and Redo to time apart.
        for (auto const side : sides)
            benchmark::RegisterBenchmark(
                (name + "SavedBytes").c_str(),
                [differs](benchmark::State& state) { ReplaceBitmapSavedBytes(state, differs); })
                ->Arg(side)
                ->Iterations(1);
    }
    return true;
}();

} // namespace
