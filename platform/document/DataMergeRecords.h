#pragma once

#include "platform/kernel/String.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

/// Parsed data: named fields, and records that may each have any number of values.
class CORVANE_API DataMergeTable
{
public:
    /// The position of a field, or nothing for one that the table lacks.
    using Column = std::optional<std::size_t>;

    explicit DataMergeTable(std::vector<Kernel::String> fieldIds = {}) : m_fieldIds(std::move(fieldIds)) {}

    void AddRecord(std::vector<Kernel::String> const& values);

    unsigned GetRecordCount() const { return static_cast<unsigned>(m_recordStarts.size() - 1); }
    Column FindColumn(Kernel::String const& fieldId) const;
    /// A missing value is empty.
    std::string_view GetValue(unsigned record, Column column) const;

private:
    std::vector<Kernel::String> m_fieldIds;
    std::vector<Kernel::String> m_values;
    std::vector<std::size_t> m_recordStarts{0};
};

/// What filters make of a table: some of its records, in an order, with some values replaced. A record keeps its
/// index in the table throughout, and the table is never copied.
class CORVANE_API DataMergeRecords
{
public:
    using Test = std::function<bool(unsigned record)>;

    explicit DataMergeRecords(std::shared_ptr<DataMergeTable const> table);

    std::shared_ptr<DataMergeTable const> const& GetTable() const { return m_table; }
    std::vector<unsigned> const& GetOrder() const { return m_order; }
    std::string_view GetValue(unsigned record, DataMergeTable::Column column) const;
    /// One field of every record, in order.
    std::vector<Kernel::String> GetValues(Kernel::String const& fieldId) const;

    std::vector<unsigned> FindAll(Test const& test) const;
    void SetOrder(std::vector<unsigned> order) { m_order = std::move(order); }
    void Replace(std::vector<unsigned> const& records, DataMergeTable::Column column, Kernel::String value);

private:
    struct Replacement
    {
        std::size_t column;
        Kernel::String value;
        std::vector<bool> records;
    };

    std::shared_ptr<DataMergeTable const> m_table;
    std::vector<unsigned> m_order;
    std::vector<Replacement> m_replacements;
};

/// A value ready for comparing: numbers go by size and come before texts, which go by code point.
class DataMergeKey
{
public:
    /// The text must outlive the key.
    explicit DataMergeKey(std::string_view text);

    bool IsNumber() const { return m_isNumber; }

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
