#pragma once

#include "commands/datamerge/SetDataMergeFilterPropertyCommand.h"

namespace Commands {

/// Chooses what a process filter does with the records that meet its rule.
class CORVANE_API SetDataMergeProcessFilterActionCommand
    : public SetDataMergeFilterPropertyCommand<DataMergeProcessFilter, DataMergeProcessFilter::Action>
{
    CORVANE_SERIALISABLE(SetDataMergeProcessFilterActionCommand)

    using SetDataMergeFilterPropertyCommand::SetDataMergeFilterPropertyCommand;

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Set Process Action"); }

private:
    DataMergeProcessFilter::Action GetValue() const override { return m_target->GetAction(); }
    void SetValue(DataMergeProcessFilter::Action const& action) override { m_target->SetAction(action); }
};

} // namespace Commands
