#pragma once

#include "platform/kernel/Serialisable.h"

/// Fetched data, or why there is none.
struct DataMergeFetched
{
    std::optional<Kernel::String> data;
    Kernel::String failure; ///< For the user: why there is no data, or why the data may not be whole.
};

/// Where a data merge source gets its data.
class CORVANE_API DataMergeFetcher : public Kernel::Serialisable
{
public:
    /// The most bytes that a source may hold: its records take a small multiple of them in memory.
    static constexpr std::uintmax_t MaxDataBytes = std::uintmax_t{1} << 30;
    static Kernel::String DescribeOversize(std::uintmax_t size)
    {
        return "The data source could not be read: it holds " + std::to_string(size) +
               " bytes, more than the limit of " + std::to_string(MaxDataBytes) + " (MaxDataBytes)";
    }

    virtual DataMergeFetched Fetch() const = 0;
    virtual Kernel::Counted<DataMergeFetcher> Clone() const = 0;
};

/// Reads a file.
class CORVANE_API DataMergeFileFetcher : public DataMergeFetcher
{
    CORVANE_SERIALISABLE(DataMergeFileFetcher)

    explicit DataMergeFileFetcher(Kernel::String path = {}) : m_path(std::move(path)) {}

    /// Refuses a file of more than MaxDataBytes before reading it. A file that changes while it is read, as one that is
    /// still being written, is read to its end, and the data come with a warning.
    DataMergeFetched Fetch() const override;
    Kernel::Counted<DataMergeFetcher> Clone() const override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    Kernel::String m_path;
};

/// Holds the data itself, and so keeps it in the document.
class CORVANE_API DataMergeMemoryFetcher : public DataMergeFetcher
{
    CORVANE_SERIALISABLE(DataMergeMemoryFetcher)

    explicit DataMergeMemoryFetcher(Kernel::String data = {}) : m_data(std::move(data)) {}

    void SetData(Kernel::String data) { m_data = std::move(data); }

    DataMergeFetched Fetch() const override { return {m_data, {}}; }
    Kernel::Counted<DataMergeFetcher> Clone() const override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    Kernel::String m_data;
};
