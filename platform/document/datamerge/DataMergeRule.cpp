/*
 * Turns saved merge conditions into tests on record indexes, and stores those conditions. A rule
 * asks each clause for a test and joins them with CombineTests; each clause looks up its column
 * and prepares its match value once, then compares record by record. The tests point back into the
 * clauses and the records, so both must stay alive and in place while a test is in use.
 */
#include "platform/document/datamerge/DataMergeRule.h"

#include "platform/kernel/Properties.h"

CORVANE_REGISTER(DataMergeRuleClause, "@MCl"_tag);
CORVANE_REGISTER(DataMergeRule, "@MRu"_tag);

void DataMergeValueSet::SetValueIncluded(Kernel::String const& value, bool included)
{
    // Only values that differ from the default are stored: with a default of true, excluding "a"
    // inserts it, and including it again erases it.
    if (included == m_defaultInclude)
        m_exceptions.erase(value);
    else
        m_exceptions.insert(value);
}

void DataMergeValueSet::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Dflt"_tag, m_defaultInclude);
    out.SaveTypes("Excp"_tag, m_exceptions);
}

bool DataMergeValueSet::Load(Kernel::InSerialiser const& in)
{
    std::vector<Kernel::String> exceptions;
    in.LoadTypes("Excp"_tag, exceptions);
    m_exceptions = {exceptions.begin(), exceptions.end()};
    // The exceptions mean nothing without it.
    return in.LoadType("Dflt"_tag, m_defaultInclude);
}

DataMergeRecords::Test DataMergeRuleClause::MakeTest(DataMergeRecords const& records) const
{
    // The prepared key views the text of m_matchValue, so that must not change while the test is
    // in use. A field that the table lacks gives an empty value for each record.
    return [this, &records, column = records.GetTable()->FindColumn(m_fieldId), match = DataMergeKey(m_matchValue)](
               unsigned record) { return Matches(records.GetValue(record, column), match); };
}

bool DataMergeRuleClause::Matches(std::string_view value, DataMergeKey const& match) const
{
    DataMergeKey const key(value);
    // A number and a text are neither less, greater nor equal, so among the comparisons only
    // NotEqual passes for such a pair. With two numbers, 9 is less than 10, though as text "10"
    // would come first.
    bool const comparable = key.IsNumber() == match.IsNumber();
    bool const less = comparable && key < match;
    bool const greater = comparable && match < key;
    bool const equal = comparable && !less && !greater;
    switch (m_operator) {
    case DataMergeRuleOperator::Equal:
        return equal;
    case DataMergeRuleOperator::NotEqual:
        return !equal;
    case DataMergeRuleOperator::Less:
        return less;
    case DataMergeRuleOperator::LessOrEqual:
        return less || equal;
    case DataMergeRuleOperator::Greater:
        return greater;
    case DataMergeRuleOperator::GreaterOrEqual:
        return greater || equal;
    case DataMergeRuleOperator::Contains:
        // This searches the raw text even when both are numbers, so "1" is found in "210".
        return value.find(m_matchValue) != std::string_view::npos;
    case DataMergeRuleOperator::IsOneOf:
        return m_matchValues.Contains(value);
    }
    // Reached only if m_operator holds none of the listed values; the record then fails.
    return false;
}

void DataMergeRuleClause::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Fiel"_tag, m_fieldId);
    out.SaveEnum("Oper"_tag, m_operator, GetEnumSerialiser(m_operator));
    out.SaveType("Valu"_tag, m_matchValue);
    SaveClassProperty(out, "Vals"_tag, m_matchValues);
}

bool DataMergeRuleClause::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    in.LoadType("Fiel"_tag, m_fieldId);
    in.LoadEnum("Oper"_tag, m_operator, GetEnumSerialiser(m_operator));
    in.LoadType("Valu"_tag, m_matchValue);
    LoadClassProperty(in, "Vals"_tag, m_matchValues);
    return true;
}

DataMergeRecords::Test DataMergeRule::MakeTest(DataMergeRecords const& records) const
{
    return CombineTests(m_clauses, m_function, records);
}

void DataMergeRule::Save(Kernel::OutSerialiser& out) const
{
    out.SaveEnum("Func"_tag, m_function, GetEnumSerialiser(m_function));
    SaveObjectArrayProperty(out, "Clas"_tag, m_clauses.Get());
}

bool DataMergeRule::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    in.LoadEnum("Func"_tag, m_function, GetEnumSerialiser(m_function));
    auto clauses = m_clauses.Get();
    LoadObjectArrayProperty(in, "Clas"_tag, clauses);
    m_clauses = clauses;
    // By now m_clauses has taken the loaded list, so a false result does not undo it.
    return AreDistinctObjects(clauses);
}
