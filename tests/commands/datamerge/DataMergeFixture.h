/*
 * Sets up a document with a small CSV source for tests of the data merge commands, together with
 * ready-made filters that the source doesn't hold yet. A test puts those that it needs in place
 * with SetFilters, runs commands, and compares the output as one string through Names. CheckOutput
 * does the same for a single command, with Undo and Redo.
 */
#pragma once

#include "platform/document/datamerge/DataMergeSource.h"
#include "tests/support/DocumentTest.h"

/// A document with one source of four people, and no filters.
struct DataMergeFixture : DocumentTest
{
    using Filters = DataMergeSource::Filters;
    using Operator = DataMergeRuleOperator;

    // Bob and Di are both 25, which gives a sort by age a tie and the filter over25 a value right
    // on its limit. A source added by a test goes behind the fixture's own, so Names still reads
    // the first.
    Counted<DataMergeSource> AddSource(std::string data = "name,age\nAnn,30\nBob,25\nCy,41\nDi,25\n")
    {
        return document->GetDataMergeSettings().emplace_back(MakeCounted<DataMergeSource>(
            MakeCounted<DataMergeMemoryFetcher>(std::move(data)), MakeCounted<DataMergeCsvParser>()));
    }

    static Counted<DataMergeRuleClause> Clause(char const* field, Operator test, char const* value)
    {
        return MakeCounted<DataMergeRuleClause>(field, test, value);
    }
    static Counted<DataMergeRule> Rule(DataMergeRule::Clauses clauses)
    {
        return MakeCounted<DataMergeRule>(std::move(clauses));
    }
    static Counted<DataMergeRecordValueFilter> ValueFilter(DataMergeRecordValueFilter::Rules rules)
    {
        return MakeCounted<DataMergeRecordValueFilter>(std::move(rules));
    }

    void SetFilters(Filters filters)
    {
        // Replacing the list doesn't work out the records again; the update below does.
        source->GetFilters() = std::move(filters);
        source->CommitUpdate(source->PrepareFilterUpdate(nullptr));
    }

    /// The names that the document's first source outputs, as in "Ann Bob".
    std::string Names() const
    {
        std::string text;
        for (auto const& name : document->GetDataMergeSettings().front()->GetRecords().GetValues("name"))
            text += (text.empty() ? "" : " ") + name;
        return text;
    }

    /// The indexes below 16 that a selected-records filter allows, as in "0 1 2".
    static std::string Allowed(DataMergeSelectedRecordsFilter const& filter)
    {
        std::string text;
        for (unsigned index = 0; index < 16; ++index) {
            if (filter.GetAllowedIndexes().Contains(index))
                text += (text.empty() ? "" : " ") + std::to_string(index);
        }
        return text;
    }

    /// Runs the life-cycle check on a command, and sees that the output follows Undo and Redo.
    template <class C, class... Arguments>
    void CheckOutput(std::string const& expected, Arguments... arguments)
    {
        SCOPED_TRACE(C::GetTypeClassProperties()->GetName());
        // Taken before the check, which has to leave the command done for the Undo below.
        auto const before = Names();
        CheckLifeCycle(MakeCounted<C>(source, arguments...));
        Undo();
        EXPECT_EQ(Names(), before);
        Redo();
        EXPECT_EQ(Names(), expected);
    }

    /// The texts of the warnings of the last update of the source.
    std::vector<std::string> GetWarnings() const
    {
        Kernel::NotificationList notifications;
        source->GetWarnings()->Notify(notifications, controller);
        std::vector<std::string> texts;
        for (auto const& notification : notifications)
            texts.push_back(
                CachedInterfaceCast<DataMergeWarningNotification>(notification)->GetWarning().message.ToString());
        return texts;
    }

    Strings TearDownHistory()
    {
        controller->GetQueue().ClearHistory();
        return NotificationNames();
    }

    // Members are initialised in this order: the rule needs the clause, and over25 needs the rule,
    // so these can't change places. The comparison is strict, so over25 keeps Ann with 30 and Cy
    // with 41 and drops the two of 25.
    Counted<DataMergeSource> source = AddSource();
    Counted<DataMergeRuleClause> clause = Clause("age", Operator::Greater, "25");
    Counted<DataMergeRule> rule = Rule({clause});
    Counted<DataMergeRecordValueFilter> over25 = ValueFilter({rule});
    Counted<DataMergeSortFilter> byAge = MakeCounted<DataMergeSortFilter>("age");
    Counted<DataMergeProcessFilter> process = MakeCounted<DataMergeProcessFilter>();
    Counted<DataMergeSelectedRecordsFilter> selected =
        MakeCounted<DataMergeSelectedRecordsFilter>(Kernel::IndexRangeList({{0, 2}}));
};
