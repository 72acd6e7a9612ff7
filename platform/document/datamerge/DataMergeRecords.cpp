/*
 * Keeps a table as one run of text with the lengths beside it, and lays a changeable view over it:
 * an order of record indexes and a list of replacements. Values go in one by one and EndRecord
 * closes each record, so a lookup adds up lengths from the record's start. The view's edits leave
 * the shared table untouched.
 */
#include "platform/document/datamerge/DataMergeRecords.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

void DataMergeTable::Reserve(std::size_t textBytes, std::size_t values, std::size_t records)
{
    m_text.reserve(textBytes);
    m_lengths.reserve(values);
    // One more than the records, since reading a record also needs the start of the next.
    m_records.reserve(records + 1);
}

void DataMergeTable::AddValue(std::string_view value)
{
    // Record starts are kept in 32 bits. Checking before the append leaves the table unchanged
    // when this throws.
    if (m_text.size() + value.size() > UINT32_MAX || m_lengths.size() >= UINT32_MAX)
        throw std::length_error("A data merge table holds at most 4 GiB");
    m_text.append(value);
    if (value.size() < LongLength) {
        m_lengths.push_back(static_cast<std::uint8_t>(value.size()));
    } else {
        // The mark that the true length is in m_longLengths. A value of exactly this length goes
        // there too, so the mark can't be mistaken for a length.
        m_lengths.push_back(LongLength);
        m_longLengths.push_back(static_cast<std::uint32_t>(value.size()));
    }
}

void DataMergeTable::EndRecord()
{
    m_records.push_back({static_cast<std::uint32_t>(m_text.size()), static_cast<std::uint32_t>(m_lengths.size()),
                         static_cast<std::uint32_t>(m_longLengths.size())});
}

void DataMergeTable::AddRecord(std::span<Kernel::String const> values)
{
    for (auto const& value : values)
        AddValue(value);
    EndRecord();
}

DataMergeTable::Column DataMergeTable::FindColumn(Kernel::String const& fieldId) const
{
    // The first of several columns with the same id wins.
    auto const found = std::ranges::find(m_fieldIds, fieldId);
    return found == m_fieldIds.end() ? Column() : Column(found - m_fieldIds.begin());
}

std::string_view DataMergeTable::GetValue(unsigned record, Column column) const
{
    auto const& start = m_records[record];
    // A record may be shorter than the header: with three values, column 3 reads as empty instead
    // of running into the next record.
    if (!column || *column >= m_records[record + 1].value - start.value)
        return {};
    std::size_t text = start.text;
    std::size_t longValue = start.longValue;
    auto const lengthOf = [&](std::size_t value) -> std::size_t {
        return m_lengths[value] < LongLength ? m_lengths[value] : m_longLengths[longValue++];
    };
    // Runs in order, since each long length moves longValue on. From text 10 with lengths 3, 0 and
    // 5, column 2 is the five bytes at 13.
    for (std::size_t value = start.value; value < start.value + *column; ++value)
        text += lengthOf(value);
    return std::string_view(m_text).substr(text, lengthOf(start.value + *column));
}

DataMergeRecords::DataMergeRecords(std::shared_ptr<DataMergeTable const> table) : m_table(std::move(table))
{
    std::vector<unsigned> order(m_table->GetRecordCount());
    std::iota(order.begin(), order.end(), 0u);
    SetOrder(std::move(order));
}

std::string_view DataMergeRecords::GetValue(unsigned record, DataMergeTable::Column column) const
{
    // Searched from the back, so the latest replacement wins: after "a" and then "b" for one
    // value, "b" is read.
    auto const latest = std::find_if(m_replacements.rbegin(), m_replacements.rend(), [&](auto const& replacement) {
        return replacement->column == column && replacement->records[record];
    });
    return latest == m_replacements.rend() ? m_table->GetValue(record, column) : (*latest)->value;
}

std::vector<Kernel::String> DataMergeRecords::GetValues(Kernel::String const& fieldId) const
{
    auto const column = m_table->FindColumn(fieldId);
    std::vector<Kernel::String> values;
    for (unsigned const record : *m_order)
        values.emplace_back(GetValue(record, column));
    return values;
}

std::vector<unsigned> DataMergeRecords::FindAll(Test const& test) const
{
    auto found = *m_order;
    // Keeps the current order among those found, and the reference spares copies of the test.
    std::erase_if(found, std::not_fn(std::cref(test)));
    return found;
}

void DataMergeRecords::KeepAll(Test const& test)
{
    // The order stays shared when every record passes.
    if (auto found = FindAll(test); found.size() != m_order->size())
        SetOrder(std::move(found));
}

void DataMergeRecords::Replace(std::vector<unsigned> const& records, DataMergeTable::Column column,
                               Kernel::String value)
{
    if (!column)
        return;
    // A bit for each record of the table, not of the order, so later sorting or dropping doesn't
    // shift them.
    auto replacement = std::make_shared<Replacement>(
        Replacement{*column, std::move(value), std::vector<bool>(m_table->GetRecordCount())});
    for (unsigned const record : records)
        replacement->records[record] = true;
    m_replacements.push_back(std::move(replacement));
}

DataMergeKey::DataMergeKey(std::string_view text) : m_text(text)
{
    // The whole text has to be a number: "12" is one, while "12a", "+5" and an empty text are not,
    // nor is "1e999", which overflows.
    auto const* const end = text.data() + text.size();
    auto const result = std::from_chars(text.data(), end, m_number);
    // "Nan" and "Inf" are more likely names, and a NaN has no place in an order.
    m_isNumber = result.ec == std::errc() && result.ptr == end && std::isfinite(m_number);
}
