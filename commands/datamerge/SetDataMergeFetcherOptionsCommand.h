/*
 * Replaces a source's fetcher with a clone taken when the command is constructed, so later changes
 * to the caller's object do not reach the command; a null fetcher is passed on as null.
 */
#pragma once

#include "commands/datamerge/DataMergeSettingCommand.h"

namespace Commands {

/// Gives a data merge source a copy of a fetcher.
class CORVANE_API SetDataMergeFetcherOptionsCommand : public DataMergeSourceOptionsCommand<DataMergeFetcher>
{
    CORVANE_SERIALISABLE(SetDataMergeFetcherOptionsCommand)

    SetDataMergeFetcherOptionsCommand(Kernel::Counted<DataMergeSource> source,
                                      Kernel::Counted<DataMergeFetcher const> const& fetcher)
        : DataMergeSourceOptionsCommand(std::move(source), fetcher ? fetcher->Clone() : nullptr)
    {}

private:
    SetDataMergeFetcherOptionsCommand() = default;

    // Needs a source, as SetValue does: neither tests m_source before using it.
    Kernel::Counted<DataMergeFetcher> GetValue() const override { return m_source->GetFetcher(); }
    void SetValue(Kernel::Counted<DataMergeFetcher> const& fetcher) override { m_source->SetFetcher(fetcher); }
};

} // namespace Commands
