/*
 * Declares a command that pairs the GUID of a field with its new name and leaves the swapping to
 * its base class. The two public getters let the command that created the field absorb a later
 * rename.
 */
#pragma once

#include "framework/SwapValueCommand.h"

namespace Commands {

/// Gives a custom field another name.
class CORVANE_API RenameCustomFieldCommand : public SwapValueCommand<Kernel::String>
{
    CORVANE_SERIALISABLE(RenameCustomFieldCommand)

    RenameCustomFieldCommand() = default;
    RenameCustomFieldCommand(Kernel::String guid, Kernel::String name)
        : SwapValueCommand(std::move(name)), m_guid(std::move(guid))
    {}

    Kernel::String const& GetGuid() const { return m_guid; }
    Kernel::String const& GetNewName() const { return m_newValue; }

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Rename Custom Field"); }
    Kernel::Counted<DocumentCommand> Clone() const override;
    // True means that the later rename now lives in this command; false leaves both as separate
    // steps.
    bool Merge(Kernel::Counted<Command const> later) override;
    void Notify(Kernel::NotificationList& notifications) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    Kernel::String GetValue() const override;
    void SetValue(Kernel::String const& name) override;

    // Identifies the field throughout, as its name is the very thing that changes.
    Kernel::String m_guid;
};

} // namespace Commands
