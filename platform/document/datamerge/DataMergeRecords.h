#pragma once

#include "platform/kernel/String.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

/// Parsed data: named fields, and records that may each have any number of values. The values lie end to end in one
/// text, each with a one-byte length, so that a table costs little more than its data even when every value is one
/// letter. A record has room for 2^32 bytes, values and records, which the size limit of a source keeps well within.
class CORVANE_API DataMergeTable
{
public:
    /// The position of a field, or nothing for one that the table lacks.
    using Column = std::optional<std::size_t>;

    explicit DataMergeTable(std::vector<Kernel::String> fieldIds = {}) : m_fieldIds(std::move(fieldIds)) {}

    /// Room for at most this much, so that the parts grow without being copied.
    void Reserve(std::size_t textBytes, std::size_t values, std::size_t records);
    /// Appends to the record that the next EndRecord closes.
    void AddValue(std::string_view value);
    void EndRecord();
    void AddRecord(std::span<Kernel::String const> values);

    unsigned GetRecordCount() const { return static_cast<unsigned>(m_records.size() - 1); }
    std::size_t GetFieldCount() const { return m_fieldIds.size(); }
    Column FindColumn(Kernel::String const& fieldId) const;
    /// A missing value is empty.
    std::string_view GetValue(unsigned record, Column column) const;

private:
    /// Where a record's values start; the next record's start is its end.
    struct RecordStart
    {
        std::uint32_t text = 0;
        std::uint32_t value = 0;
        std::uint32_t longValue = 0;
    };
    /// A length of this or more is kept in m_longLengths.
    static constexpr std::uint8_t LongLength = 255;

    std::vector<Kernel::String> m_fieldIds;
    Kernel::String m_text;
    std::vector<std::uint8_t> m_lengths;
    std::vector<std::uint32_t> m_longLengths;
    std::vector<RecordStart> m_records{RecordStart()};
};

/// What filters make of a table: some of its records, in an order, with some values replaced. A record keeps its
/// index in the table throughout, and the table is never copied. Copies share the order and the replacements until
/// either is set anew, so that the records before each filter can be kept for little more than the filters change.
class CORVANE_API DataMergeRecords
{
public:
    using Test = std::function<bool(unsigned record)>;

    explicit DataMergeRecords(std::shared_ptr<DataMergeTable const> table);

    std::shared_ptr<DataMergeTable const> const& GetTable() const { return m_table; }
    std::vector<unsigned> const& GetOrder() const { return *m_order; }
    std::string_view GetValue(unsigned record, DataMergeTable::Column column) const;
    /// One field of every record, in order.
    std::vector<Kernel::String> GetValues(Kernel::String const& fieldId) const;

    /// Whether both hold the same records of one table in one order with the same values, which a filter then treats
    /// alike: the order is compared whole unless they share it.
    bool IsSameAs(DataMergeRecords const& other) const
    {
        return m_table == other.m_table && m_replacements == other.m_replacements &&
               (m_order == other.m_order || *m_order == *other.m_order);
    }

    std::vector<unsigned> FindAll(Test const& test) const;
    /// Keeps the records that pass the test, in their order.
    void KeepAll(Test const& test);
    void SetOrder(std::vector<unsigned> order)
    {
        m_order = std::make_shared<std::vector<unsigned> const>(std::move(order));
    }
    void Replace(std::vector<unsigned> const& records, DataMergeTable::Column column, Kernel::String value);

private:
    struct Replacement
    {
        std::size_t column;
        Kernel::String value;
        std::vector<bool> records;
    };

    std::shared_ptr<DataMergeTable const> m_table;
    std::shared_ptr<std::vector<unsigned> const> m_order;
    std::vector<std::shared_ptr<Replacement const>> m_replacements;
};

/// A value ready for comparing: numbers go by size and come before texts, which go by code point.
class DataMergeKey
{
public:
    /// The text must outlive the key.
    explicit DataMergeKey(std::string_view text);

    bool IsNumber() const { return m_isNumber; }
    /// Zero unless it is one.
    double GetNumber() const { return m_number; }

    bool operator<(DataMergeKey const& other) const
    {
        if (m_isNumber != other.m_isNumber)
            return m_isNumber;
        return m_isNumber ? m_number < other.m_number : m_text < other.m_text;
    }

private:
    std::string_view m_text;
    double m_number = 0;
    bool m_isNumber = false;
};
