/*
 * Stores the values of a table and lays a filtered view over it that leaves the table unchanged.
 * The view holds an order of record indices and a list of replacements, and a value is looked up
 * in the replacements before the table. Since an index means the same record throughout, a new
 * order leaves the replacements valid.
 */
#include "platform/document/DataMergeRecords.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

// All values lie in one list, and the starts have one entry more than there are records: {a, b}
// and {c} give the starts 0, 2, 3.
void DataMergeTable::AddRecord(std::vector<Kernel::String> const& values)
{
    m_values.insert(m_values.end(), values.begin(), values.end());
    m_recordStarts.push_back(m_values.size());
}

DataMergeTable::Column DataMergeTable::FindColumn(Kernel::String const& fieldId) const
{
    auto const found = std::ranges::find(m_fieldIds, fieldId);
    return found == m_fieldIds.end() ? Column() : Column(found - m_fieldIds.begin());
}

std::string_view DataMergeTable::GetValue(unsigned record, Column column) const
{
    // A record ends where the next one starts. In the example above, column 1 of record 1 is at 2
    // + 1 = 3, which is not below its end at 3, so it is empty.
    if (!column || m_recordStarts[record] + *column >= m_recordStarts[record + 1])
        return {};
    return m_values[m_recordStarts[record] + *column];
}

DataMergeRecords::DataMergeRecords(std::shared_ptr<DataMergeTable const> table)
    : m_table(std::move(table)), m_order(m_table->GetRecordCount())
{
    std::iota(m_order.begin(), m_order.end(), 0u);
}

std::string_view DataMergeRecords::GetValue(unsigned record, DataMergeTable::Column column) const
{
    // The search runs backwards so that the last replacement of a value wins. A column of nothing
    // matches no replacement, and the table then gives an empty value.
    auto const latest = std::find_if(m_replacements.rbegin(), m_replacements.rend(), [&](auto const& replacement) {
        return replacement.column == column && replacement.records[record];
    });
    return latest == m_replacements.rend() ? m_table->GetValue(record, column) : latest->value;
}

std::vector<Kernel::String> DataMergeRecords::GetValues(Kernel::String const& fieldId) const
{
    auto const column = m_table->FindColumn(fieldId);
    std::vector<Kernel::String> values;
    // An unknown field gives one empty text for each record, not an empty list.
    for (unsigned const record : m_order)
        values.emplace_back(GetValue(record, column));
    return values;
}

std::vector<unsigned> DataMergeRecords::FindAll(Test const& test) const
{
    auto found = m_order;
    std::erase_if(found, std::not_fn(std::cref(test)));
    return found;
}

void DataMergeRecords::Replace(std::vector<unsigned> const& records, DataMergeTable::Column column,
                               Kernel::String value)
{
    if (!column)
        return;
    // The flags are indexed by table record, not by position in the order, so they need the
    // table's full count even when few records are left.
    m_replacements.push_back({*column, std::move(value), std::vector<bool>(m_table->GetRecordCount())});
    for (unsigned const record : records)
        m_replacements.back().records[record] = true;
}

DataMergeKey::DataMergeKey(std::string_view text) : m_text(text)
{
    auto const* const end = text.data() + text.size();
    // The whole text has to be a number: "12" is one, while "12a", an empty text and "1e999",
    // which is out of range, are compared as texts.
    auto const result = std::from_chars(text.data(), end, m_number);
    // "Nan" and "Inf" are more likely names, and a NaN has no place in an order.
    m_isNumber = result.ec == std::errc() && result.ptr == end && std::isfinite(m_number);
}
