/*
 * Declares the command that adds one custom field. Its work, its merging and its storage all go
 * through a single CustomFieldRecord, which holds the guid, the name and the value, and also
 * whether Do took effect.
 */
#pragma once

#include "commands/text/CustomFieldRecord.h"

namespace Commands {

/// Adds a custom field to the document.
class CORVANE_API AddCustomFieldCommand : public DocumentCommand
{
    CORVANE_SERIALISABLE(AddCustomFieldCommand)

    AddCustomFieldCommand() = default;
    AddCustomFieldCommand(Kernel::String guid, Kernel::String name, Kernel::String value)
        : m_field{std::move(guid), std::move(name), std::move(value)}
    {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Add Custom Field"); }
    Kernel::Counted<DocumentCommand> Clone() const override;
    // The record decides whether two commands can be joined, so a change to that rule belongs
    // there.
    bool Merge(Kernel::Counted<Command const> later) override { return m_field.Merge(*this, later); }

    void Do() override;
    void Undo() override;
    void Redo() override;
    void Notify(Kernel::NotificationList& notifications) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    CustomFieldRecord m_field;
};

} // namespace Commands
