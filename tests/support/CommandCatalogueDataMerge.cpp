/*
 * Makes random commands on the data merge settings of a document. FindMergePaths flattens the tree
 * of sources, filters, rules and clauses into paths; a maker picks one that ends at the kind of
 * element its command works on, then draws the new value. New filters, rules and clauses are built
 * with the same small choosers as changed values, so that commands keep meeting the fields and
 * values that the sample texts and other commands use.
 */
#include "tests/support/CommandCatalogueDataMerge.h"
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
#include "tests/support/CommandCatalogueFamilies.h"

namespace Testing {
namespace {

using namespace Commands;

// The rules below a filter, whatever its class: a process filter has exactly one, a record value
// filter has a list, and the other filters have none, which gives an empty result.
DataMergeRecordValueFilter::Rules GetMergeRules(Counted<DataMergeFilter> const& filter)
{
    if (auto const process = CachedInterfaceCast<DataMergeProcessFilter>(filter))
        return {process->GetRule()};
    auto const byValue = CachedInterfaceCast<DataMergeRecordValueFilter>(filter);
    return byValue ? byValue->GetRules().Get() : DataMergeRecordValueFilter::Rules();
}

} // namespace

// Each element gets a path of its own, with the members below it left unset, so that a path can
// end at a filter, a rule or a clause. A source with one filter that holds one rule of two clauses
// gives four paths: one to the filter, one to the rule and two to the clauses. A source without
// filters gives none.
std::vector<MergePath> FindMergePaths(DocumentNode& document)
{
    std::vector<MergePath> paths;
    for (auto const& source : document.GetDataMergeSettings()) {
        for (auto const& filter : source->GetFilters()) {
            paths.push_back({source, filter});
            for (auto const& rule : GetMergeRules(filter)) {
                paths.push_back({source, filter, rule});
                for (auto const& clause : rule->GetClauses())
                    paths.push_back({source, filter, rule, clause});
            }
        }
    }
    return paths;
}

// Draws from the settings and not from the paths, so a source that has no filters can be chosen
// too. Throws NothingToChoose when the document has no source.
Counted<DataMergeSource> ChooseSource(Chooser& c)
{
    return c.OneOf(c.GetDocument().GetDataMergeSettings());
}

namespace {

/// For a command that takes a source, a T in it and one value.
template <class C, class T, class ChooseValue>
CommandMaker PropertyMaker(ChooseValue value)
{
    // The value may be a free function, a lambda or a member function of Chooser such as
    // &Chooser::Flag; std::invoke calls each of them on c.
    return Maker<C>([value](Chooser& c) {
        MergePath const path = ChoosePathTo<T>(c);
        return std::tuple{path.source, path.GetEnd<T>(), std::invoke(value, c)};
    });
}

/// The element in front of which to insert; null for the end.
template <class T>
Counted<T> ChoosePosition(Chooser& c, std::vector<Counted<T>> list)
{
    // The added null makes the list non-empty, so this draw cannot throw. With two elements there
    // are three equally likely places: before the first, before the second, and the end.
    list.emplace_back();
    return c.OneOf(list);
}

Kernel::String ChooseFieldId(Chooser& c)
{
    // The first two are columns of the sample texts in DataMergeMakers; the last is in neither, so
    // commands also meet a field that does not exist.
    return c.OneOf<char const*>({"name", "age", "missing"});
}

Kernel::String ChooseFieldValue(Chooser& c)
{
    // Both numbers are ages in the first sample text, where 25 occurs twice, so a comparison can
    // match no record, one or several.
    return c.OneOf<char const*>({"25", "41", "Ann", ""});
}

DataMergeRuleOperator ChooseOperator(Chooser& c)
{
    // UpTo counts from 0 to the enumerator given, so an operator added after IsOneOf would not be
    // drawn until this line names it.
    return c.UpTo(DataMergeRuleOperator::IsOneOf);
}

DataMergeRuleAggregateFunction ChooseAggregate(Chooser& c)
{
    // As for the operators, Any has to stay the last enumerator for all of them to be drawn.
    return c.UpTo(DataMergeRuleAggregateFunction::Any);
}

Kernel::IndexRangeList ChooseRecords(Chooser& c)
{
    // One to three pairs, neither sorted nor distinct: {3, 3}, {0, 0}, {3, 3} is a possible draw.
    return Kernel::IndexRangeList(c.SomeOf<Kernel::IndexPair>({{0, 0}, {1, 2}, {3, 3}, {2, 9}}));
}

Counted<DataMergeRuleClause> MakeRandomClause(Chooser& c)
{
    // The draws are separate statements because the order in which function arguments are
    // evaluated is unspecified. With a single draw left in the call, a given seed yields the same
    // clause under every compiler.
    auto const field = ChooseFieldId(c);
    auto const test = ChooseOperator(c);
    return MakeCounted<DataMergeRuleClause>(field, test, ChooseFieldValue(c));
}

Counted<DataMergeRule> MakeRandomRule(Chooser& c)
{
    return MakeCounted<DataMergeRule>(DataMergeRule::Clauses{MakeRandomClause(c)});
}

Counted<DataMergeFilter> MakeRandomFilter(Chooser& c)
{
    // All five filters are built on each call and one is kept. The braces evaluate them in order,
    // so the generator advances by the draws of the rule and of the sort field whichever filter is
    // chosen.
    return c.OneOf<Counted<DataMergeFilter>>(
        {MakeCounted<DataMergeSelectedRecordsFilter>(Kernel::IndexRangeList({{0, 0}})),
         MakeCounted<DataMergeRecordValueFilter>(DataMergeRecordValueFilter::Rules{MakeRandomRule(c)}),
         MakeCounted<DataMergeProcessFilter>(), MakeCounted<DataMergeJavaScriptFilter>(),
         MakeCounted<DataMergeSortFilter>(ChooseFieldId(c))});
}

} // namespace

Makers DataMergeMakers()
{
    using Clause = DataMergeRuleClause;
    using Process = DataMergeProcessFilter;
    // Draws inside std::tuple braces run from left to right, so a seed gives the same command
    // everywhere; std::make_tuple would leave their order open.
    return {
        Maker<AddDataMergeFilterCommand>([](Chooser& c) {
            // Kept in a variable because the position has to come from the filters of the same
            // source that receives the new one.
            auto const source = ChooseSource(c);
            return std::tuple{source, MakeRandomFilter(c), ChoosePosition(c, source->GetFilters().Get())};
        }),
        Maker<AddDataMergeFilterRuleCommand>([](Chooser& c) {
            auto const path = ChoosePathTo<DataMergeRecordValueFilter>(c);
            // Only record value filters are asked for here, since they hold a list of rules into
            // which another can be inserted.
            auto const filter = path.GetEnd<DataMergeRecordValueFilter>();
            return std::tuple{path.source, filter, MakeRandomRule(c), ChoosePosition(c, filter->GetRules().Get())};
        }),
        Maker<AddDataMergeFilterClauseCommand>([](Chooser& c) {
            // The rule may belong to a record value filter or to a process filter, as
            // FindMergePaths lists the rules of both.
            auto const path = ChoosePathTo<DataMergeRule>(c);
            return std::tuple{path.source, path.rule, MakeRandomClause(c),
                              ChoosePosition(c, path.rule->GetClauses().Get())};
        }),
        Maker<DeleteDataMergeFilterCommand>([](Chooser& c) {
            auto const path = ChoosePathTo<DataMergeFilter>(c);
            return std::tuple{path.source, path.filter};
        }),
        Maker<DeleteDataMergeFilterClauseCommand>([](Chooser& c) {
            auto const path = ChoosePathTo<Clause>(c);
            // A path that ends at a clause has all four members set.
            return std::tuple{path.source, path.filter, path.rule, path.clause};
        }),
        Maker<DeleteDataMergeSourceCommand>([](Chooser& c) { return std::tuple{ChooseSource(c)}; }),
        Maker<SetDataMergeEnabledCommand>([](Chooser& c) {
            return std::tuple{ChooseSource(c), c.Flag()};
        }),
        Maker<SetDataMergeFetcherOptionsCommand>([](Chooser& c) {
            // The texts differ in separator, and the last is a lone quotation mark. The parser's
            // separator is drawn independently below, so text and parser often disagree.
            auto const data = c.OneOf<char const*>({"name,age\nA,9\nB,41\nC,25\nD,30\nE,25", "name;age\nF;41", "\""});
            return std::tuple{ChooseSource(c), MakeCounted<DataMergeMemoryFetcher>(data)};
        }),
        Maker<SetDataMergeParserOptionsCommand>([](Chooser& c) {
            return std::tuple{ChooseSource(c), MakeCounted<DataMergeCsvParser>(c.Flag() ? ',' : ';')};
        }),
        Maker<SetDataMergeOutputPagesCommand>([](Chooser& c) {
            // The two numbers are drawn independently, so they may be negative, and the first may
            // exceed the second, as in 5 and -1.
            return std::tuple{ChooseSource(c), c.Flag(), c.Between(-1, 6), c.Between(-1, 6)};
        }),
        Maker<SetDataMergeValueFilterMatchValuesCommand>([](Chooser& c) {
            auto const path = ChoosePathTo<Clause>(c);
            return std::tuple{path.source, path.clause, ChooseFieldValue(c), c.Flag()};
        }),
        PropertyMaker<SetDataMergeFilterAllowedRecords, DataMergeSelectedRecordsFilter>(ChooseRecords),
        PropertyMaker<SetDataMergeFilterEnabledCommand, DataMergeFilter>(&Chooser::Flag),
        PropertyMaker<SetDataMergeJavaScriptFilterNameCommand, DataMergeJavaScriptFilter>(&Chooser::Name),
        PropertyMaker<SetDataMergeJavaScriptFilterScriptCommand, DataMergeJavaScriptFilter>(&Chooser::Name),
        PropertyMaker<SetDataMergeProcessFilterActionCommand, Process>(
            [](Chooser& c) { return c.UpTo(Process::Action::Replace); }),
        PropertyMaker<SetDataMergeProcessFilterReplacementFieldCommand, Process>(ChooseFieldId),
        PropertyMaker<SetDataMergeProcessFilterReplacementValueCommand, Process>(ChooseFieldValue),
        PropertyMaker<SetDataMergeProcessFilterWarningMessageCommand, Process>(&Chooser::Name),
        PropertyMaker<SetDataMergeSortFilterAscendingCommand, DataMergeSortFilter>(&Chooser::Flag),
        PropertyMaker<SetDataMergeSortFilterFieldIdCommand, DataMergeSortFilter>(ChooseFieldId),
        PropertyMaker<SetDataMergeValueFilterClauseCombineCommand, DataMergeRule>(ChooseAggregate),
        PropertyMaker<SetDataMergeValueFilterFieldIdCommand, Clause>(ChooseFieldId),
        PropertyMaker<SetDataMergeValueFilterMatchValueCommand, Clause>(ChooseFieldValue),
        PropertyMaker<SetDataMergeValueFilterMatchValuesIncludeAllCommand, Clause>(&Chooser::Flag),
        PropertyMaker<SetDataMergeValueFilterOperatorCommand, Clause>(ChooseOperator),
        PropertyMaker<SetDataMergeValueFilterRuleCombineCommand, DataMergeRecordValueFilter>(ChooseAggregate),
    };
}

} // namespace Testing
