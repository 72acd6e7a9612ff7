#include "platform/document/DataMergeFetcher.h"

#include "platform/kernel/Properties.h"

CORVANE_REGISTER(DataMergeFileFetcher, "@MFf"_tag);
CORVANE_REGISTER(DataMergeMemoryFetcher, "@MFm"_tag);

std::optional<Kernel::String> DataMergeFileFetcher::Fetch() const
{
    auto const bytes = Kernel::File::ReadAll(m_path);
    if (!bytes)
        return std::nullopt;
    return Kernel::String(bytes->begin(), bytes->end());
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
