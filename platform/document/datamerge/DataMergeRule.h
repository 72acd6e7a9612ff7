#pragma once

#include "platform/document/datamerge/DataMergeParts.h"
#include "platform/document/datamerge/DataMergeRecords.h"
#include "platform/kernel/PropType.h"
#include "platform/kernel/Rollback.h"
#include "platform/kernel/Serialisable.h"

#include <algorithm>
#include <set>

/// How several conditions make one. With no conditions, every record passes either way.
enum class DataMergeRuleAggregateFunction
{
    All = 0,
    Any = 1,
};

/// How a clause tests a value. A number is never less or greater than a text.
enum class DataMergeRuleOperator
{
    Equal = 0,
    NotEqual = 1,
    Less = 2,
    LessOrEqual = 3,
    Greater = 4,
    GreaterOrEqual = 5,
    Contains = 6,
    IsOneOf = 7, ///< Uses the match values instead of the match value.
};

constexpr Kernel::EnumSerialiser<DataMergeRuleAggregateFunction> GetEnumSerialiser(DataMergeRuleAggregateFunction)
{
    return {"@MAg"_tag, DataMergeRuleAggregateFunction::All, DataMergeRuleAggregateFunction::Any};
}

constexpr Kernel::EnumSerialiser<DataMergeRuleOperator> GetEnumSerialiser(DataMergeRuleOperator)
{
    return {"@MOp"_tag, DataMergeRuleOperator::Equal, DataMergeRuleOperator::IsOneOf};
}

/// A set of values, held as a default and its exceptions, so that it also covers values that the data gains later.
class CORVANE_API DataMergeValueSet
{
public:
    explicit DataMergeValueSet(bool defaultInclude) : m_defaultInclude(defaultInclude) {}

    bool GetDefaultInclude() const { return m_defaultInclude; }
    bool Contains(std::string_view value) const { return m_exceptions.contains(value) != m_defaultInclude; }
    void SetValueIncluded(Kernel::String const& value, bool included);

    bool operator==(DataMergeValueSet const&) const = default;

    static Kernel::ClassUID GetClassUID() { return "@MVS"_tag; }
    void Save(Kernel::OutSerialiser& out) const;
    bool Load(Kernel::InSerialiser const& in);

private:
    bool m_defaultInclude;
    std::set<Kernel::String, std::less<>> m_exceptions;
};

class DataMergeFilter;
class DataMergeRule;

/// A condition on one field of a record.
class CORVANE_API DataMergeRuleClause : public Kernel::Serialisable, public DataMergeHeld<DataMergeRule>
{
    CORVANE_SERIALISABLE(DataMergeRuleClause)

    DataMergeRuleClause() = default;
    DataMergeRuleClause(Kernel::String fieldId, DataMergeRuleOperator test, Kernel::String matchValue)
        : m_fieldId(std::move(fieldId)), m_operator(test), m_matchValue(std::move(matchValue))
    {}

    Kernel::String const& GetFieldId() const { return m_fieldId; }
    void SetFieldId(Kernel::String fieldId) { Kernel::Rollback::Assign(this, m_fieldId, std::move(fieldId)); }
    DataMergeRuleOperator GetOperator() const { return m_operator; }
    void SetOperator(DataMergeRuleOperator test) { Kernel::Rollback::Assign(this, m_operator, test); }
    Kernel::String const& GetMatchValue() const { return m_matchValue; }
    void SetMatchValue(Kernel::String value) { Kernel::Rollback::Assign(this, m_matchValue, std::move(value)); }
    /// Changes through it can be taken back. The set is noted whole, since the caller may change any of it.
    DataMergeValueSet& GetMatchValues()
    {
        Kernel::Rollback::Keep(this, m_matchValues);
        return m_matchValues;
    }
    void SetMatchValues(DataMergeValueSet values) { Kernel::Rollback::Assign(this, m_matchValues, std::move(values)); }

    /// The test refers to this clause and to the records.
    DataMergeRecords::Test MakeTest(DataMergeRecords const& records) const;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    bool Matches(std::string_view value, DataMergeKey const& match) const;

    Kernel::String m_fieldId;
    DataMergeRuleOperator m_operator = DataMergeRuleOperator::Equal;
    Kernel::String m_matchValue;
    DataMergeValueSet m_matchValues{true};
};

/// A condition on a record, made of clauses.
class CORVANE_API DataMergeRule : public Kernel::Serialisable, public DataMergeHeld<DataMergeFilter>
{
    CORVANE_SERIALISABLE(DataMergeRule)

    using Clauses = std::vector<Kernel::Counted<DataMergeRuleClause>>;
    using ClauseList = DataMergeList<DataMergeRuleClause, DataMergeRule>;

    explicit DataMergeRule(Clauses clauses = {}) : m_clauses(this, std::move(clauses)) {}

    /// Changes through it can be taken back.
    ClauseList& GetClauses() { return m_clauses; }
    ClauseList const& GetClauses() const { return m_clauses; }
    DataMergeRuleAggregateFunction GetAggregateFunction() const { return m_function; }
    void SetAggregateFunction(DataMergeRuleAggregateFunction function)
    {
        Kernel::Rollback::Assign(this, m_function, function);
    }

    /// The test refers to the clauses and to the records.
    DataMergeRecords::Test MakeTest(DataMergeRecords const& records) const;
    /// Whether the part is this rule or one of its clauses.
    bool Holds(Kernel::Serialisable const* part) const
    {
        auto const* const clause = dynamic_cast<DataMergeRuleClause const*>(part);
        return part == this || (clause && clause->IsHeldBy(this));
    }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    ClauseList m_clauses;
    DataMergeRuleAggregateFunction m_function = DataMergeRuleAggregateFunction::All;
};

/// One test from those of several clauses or rules.
template <class Conditions>
DataMergeRecords::Test CombineTests(Conditions const& conditions, DataMergeRuleAggregateFunction function,
                                    DataMergeRecords const& records)
{
    std::vector<DataMergeRecords::Test> tests;
    for (auto const& condition : conditions)
        tests.push_back(condition->MakeTest(records));
    bool const needsAll = function == DataMergeRuleAggregateFunction::All || tests.empty();
    return [tests = std::move(tests), needsAll](unsigned record) {
        auto const passes = [record](auto const& test) { return test(record); };
        return needsAll ? std::ranges::all_of(tests, passes) : std::ranges::any_of(tests, passes);
    };
}
