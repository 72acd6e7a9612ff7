#pragma once

#include "platform/kernel/Serialisable.h"

/// Where a data merge source gets its data.
class CORVANE_API DataMergeFetcher : public Kernel::Serialisable
{
public:
    /// Nothing when the data cannot be read.
    virtual std::optional<Kernel::String> Fetch() const = 0;
    virtual Kernel::Counted<DataMergeFetcher> Clone() const = 0;
};

/// Reads a file.
class CORVANE_API DataMergeFileFetcher : public DataMergeFetcher
{
    CORVANE_SERIALISABLE(DataMergeFileFetcher)

    explicit DataMergeFileFetcher(Kernel::String path = {}) : m_path(std::move(path)) {}

    std::optional<Kernel::String> Fetch() const override;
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

    std::optional<Kernel::String> Fetch() const override { return m_data; }
    Kernel::Counted<DataMergeFetcher> Clone() const override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    Kernel::String m_data;
};
