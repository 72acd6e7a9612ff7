#pragma once

#include "commands/datamerge/DataMergeSettingCommand.h"

namespace Commands {

/// Gives a data merge source a parser, which it shares with the caller.
class CORVANE_API SetDataMergeParserOptionsCommand : public DataMergeSourceOptionsCommand<DataMergeParser>
{
    CORVANE_SERIALISABLE(SetDataMergeParserOptionsCommand)

    SetDataMergeParserOptionsCommand(Kernel::Counted<DataMergeSource> source, Kernel::Counted<DataMergeParser> parser)
        : DataMergeSourceOptionsCommand(std::move(source), std::move(parser))
    {}

private:
    SetDataMergeParserOptionsCommand() = default;

    Kernel::Counted<DataMergeParser> GetValue() const override { return m_source->GetParser(); }
    void SetValue(Kernel::Counted<DataMergeParser> const& parser) override { m_source->SetParser(parser); }
};

} // namespace Commands
