/*
 * Fetches merge data from a file, and clones and stores both kinds of fetcher. The file fetcher
 * stores only its path, so its data is read afresh at each Fetch, while the memory fetcher stores
 * the data itself.
 */
#include "platform/document/DataMergeFetcher.h"

#include "platform/kernel/Properties.h"

CORVANE_REGISTER(DataMergeFileFetcher, "@MFf"_tag);
CORVANE_REGISTER(DataMergeMemoryFetcher, "@MFm"_tag);

DataMergeFetched DataMergeFileFetcher::Fetch() const
{
    auto const size = Kernel::File::GetSize(m_path);
    // The size is looked at first, so that a file over the limit is reported with its size and not
    // read.
    if (size && *size > MaxDataBytes)
        return {std::nullopt, DescribeOversize(*size)};
    // The limit is passed again because the file may grow between the two calls.
    auto const bytes = size ? Kernel::File::ReadAll(m_path, MaxDataBytes) : std::nullopt;
    if (!bytes)
        return {std::nullopt, "The data source could not be read"};
    return {Kernel::String(bytes->begin(), bytes->end()), {}};
}

Kernel::Counted<DataMergeFetcher> DataMergeFileFetcher::Clone() const
{
    return Kernel::MakeCounted<DataMergeFileFetcher>(*this);
}

void DataMergeFileFetcher::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Path"_tag, m_path);
}

bool DataMergeFileFetcher::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    // The result is not checked, so a missing path does not fail the load.
    in.LoadType("Path"_tag, m_path);
    return true;
}

Kernel::Counted<DataMergeFetcher> DataMergeMemoryFetcher::Clone() const
{
    return Kernel::MakeCounted<DataMergeMemoryFetcher>(*this);
}

void DataMergeMemoryFetcher::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Data"_tag, m_data);
}

bool DataMergeMemoryFetcher::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    in.LoadType("Data"_tag, m_data);
    return true;
}
