/*
 * Declares the command that deletes one custom field, named by its GUID, and can bring it back.
 * The field's own data and the changes to the text are kept apart, each with its own way of being
 * undone.
 */
#pragma once

#include "commands/text/CustomFieldRecord.h"
#include "framework/SubCommands.h"
#include "platform/stock/ReplaceTextCommands.h"

namespace Commands {

/// Deletes a custom field, after turning it into plain text wherever it is shown.
class CORVANE_API DeleteCustomFieldCommand : public DocumentCommand
{
    CORVANE_SERIALISABLE(DeleteCustomFieldCommand)

    explicit DeleteCustomFieldCommand(Kernel::String guid = {}) : m_field{std::move(guid)} {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Delete Custom Field"); }
    Kernel::Counted<DocumentCommand> Clone() const override;

    void PostLoad(Kernel::NonCounted<DocumentController> controller) override;
    void Do() override;
    void Undo() override;
    void Redo() override;
    void Notify(Kernel::NotificationList& notifications) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    // Starts with just the GUID; Do fills in the rest.
    CustomFieldRecord m_field;
    // Run before the field is deleted and undone after it has been restored.
    SubCommands<ExpandFieldGlyphCommand> m_expansions;
};

} // namespace Commands
