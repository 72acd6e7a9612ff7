#pragma once

#include "commands/settings/EditingOptionCommand.h"

namespace Commands {

/// Sets one page management option, for good. The value is not saved: a stored command sets the default.
template <class Value, void (PageManagementOptions::*Set)(Value)>
class CORVANE_API SetPageManagementOptionCommand : public EditingOptionCommand
{
public:
    explicit SetPageManagementOptionCommand(Value value = {}) : m_value(value) {}

    void Do() override
    {
        SetDirection(Direction::Do);
        (GetDocumentController()->GetPageManagementOptions()->*Set)(m_value);
    }

    void Undo() override {}
    void Redo() override {}

private:
    Value m_value;
};

/// Says whether pages are anchored to the spine.
class CORVANE_API SetAnchorPagesSettingCommand
    : public SetPageManagementOptionCommand<bool, &PageManagementOptions::SetShouldAnchorToSpine>
{
    CORVANE_SERIALISABLE(SetAnchorPagesSettingCommand)

    using SetPageManagementOptionCommand::SetPageManagementOptionCommand;

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Set Anchor To Spine"); }
};

/// Chooses how master pages migrate.
class CORVANE_API SetMasterMigratePagesSettingCommand
    : public SetPageManagementOptionCommand<MasterMigrationStrategy, &PageManagementOptions::SetMasterMigrationStrategy>
{
    CORVANE_SERIALISABLE(SetMasterMigratePagesSettingCommand)

    using SetPageManagementOptionCommand::SetPageManagementOptionCommand;

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Set Master Migrate"); }
};

} // namespace Commands
