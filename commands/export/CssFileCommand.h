/*
 * Holds the style sheet file that a derived command adds or removes, stores it with the command,
 * and announces the change.
 */
#pragma once

#include "commands/export/ExportNotifications.h"
#include "platform/document/DocumentController.h"
#include "platform/document/history/DocumentCommand.h"
#include "platform/kernel/Properties.h"

namespace Commands {

/// A command that adds or removes one of the document's style sheet files.
class CORVANE_API CssFileCommand : public DocumentCommand
{
public:
    void Notify(Kernel::NotificationList& notifications) override
    {
        // Sent alike for Do, Undo and Redo, and carries the controller but not the file.
        Append<CSSFilesChangedNotification>(notifications, GetDocumentController());
    }

    void Save(Kernel::OutSerialiser& out) const override
    {
        DocumentCommand::Save(out);
        SaveObjectProperty(out, "CSSF"_tag, m_file);
    }

    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override
    {
        LoadObjectProperty(in, "CSSF"_tag, m_file);
        return DocumentCommand::Load(in, store, version);
    }

protected:
    explicit CssFileCommand(Kernel::Counted<EPub::CSSFile const> file = {}) : m_file(std::move(file)) {}

    // Needs a controller that has a document, as neither pointer is checked.
    DocumentNode& GetDocument() const { return *GetDocumentController()->GetDocument(); }

    Kernel::Counted<EPub::CSSFile const> m_file;
};

} // namespace Commands
