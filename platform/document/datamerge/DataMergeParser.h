#pragma once

#include "platform/document/datamerge/DataMergeRecords.h"
#include "platform/kernel/Serialisable.h"

/// How a data merge source turns its data into records.
class CORVANE_API DataMergeParser : public Kernel::Serialisable
{
public:
    /// Nothing when the data is malformed.
    virtual std::optional<DataMergeTable> Parse(std::string_view data) const = 0;
};

/// Reads delimited UTF-8 text whose first row names the fields. Blank lines, and spaces outside quotes, are dropped.
class CORVANE_API DataMergeCsvParser : public DataMergeParser
{
    CORVANE_SERIALISABLE(DataMergeCsvParser)

    explicit DataMergeCsvParser(char delimiter = ',') : m_delimiter(delimiter) {}

    std::optional<DataMergeTable> Parse(std::string_view data) const override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    char m_delimiter;
};
