/*
 * Supplies the data of a merge either from a file, which each Fetch reads anew, or from bytes kept
 * in the object. Accordingly, the one saves only its path and the other all its data.
 */
#include "platform/document/datamerge/DataMergeFetcher.h"

#include "platform/kernel/Properties.h"

CORVANE_REGISTER(DataMergeFileFetcher, "@MFf"_tag);
CORVANE_REGISTER(DataMergeMemoryFetcher, "@MFm"_tag);

DataMergeFetched DataMergeFileFetcher::Fetch() const
{
    auto const file = Kernel::File::Read(m_path, MaxDataBytes);
    // Tested before the general failure below, which would hide the size from the user. A file of
    // exactly MaxDataBytes is not oversize.
    if (!file.bytes && file.size > MaxDataBytes)
        return {std::nullopt, DescribeOversize(file.size)};
    if (!file.bytes)
        return {std::nullopt, "The data source could not be read"};
    // Data and a message can come together here, so a caller has to tell failure by the missing
    // data and not by the message.
    return {Kernel::String(file.bytes->begin(), file.bytes->end()),
            file.changed ? "The data source changed while it was read, and its last record may not be whole" : ""};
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
