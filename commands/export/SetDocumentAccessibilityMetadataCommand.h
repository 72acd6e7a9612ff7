#pragma once

#include "framework/SwapValueCommand.h"
#include "platform/document/DocumentController.h"
#include "platform/kernel/Properties.h"

namespace Commands {

/// Replaces the accessibility metadata of the e-book export. An empty handle removes it.
class CORVANE_API SetDocumentAccessibilityMetadataCommand
    : public SwapValueCommand<Kernel::Counted<EPub::AccessibilityMetadata const>>
{
    CORVANE_SERIALISABLE(SetDocumentAccessibilityMetadataCommand)

    using Metadata = Kernel::Counted<EPub::AccessibilityMetadata const>;

    explicit SetDocumentAccessibilityMetadataCommand(Metadata metadata = {}) : SwapValueCommand(std::move(metadata)) {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Set Accessibility Metadata"); }
    void Notify(Kernel::NotificationList&) override {}

    Kernel::Counted<DocumentCommand> Clone() const override
    {
        return Kernel::MakeCounted<SetDocumentAccessibilityMetadataCommand>(m_newValue);
    }

    void Save(Kernel::OutSerialiser& out) const override
    {
        SaveObjectProperty(out, "meta"_tag, m_newValue);
        SaveObjectProperty(out, "omet"_tag, m_oldValue);
        DocumentCommand::Save(out);
    }

    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override
    {
        LoadObjectProperty(in, "meta"_tag, m_newValue);
        LoadObjectProperty(in, "omet"_tag, m_oldValue);
        return DocumentCommand::Load(in, store, version);
    }

private:
    Metadata GetValue() const override { return GetDocumentController()->GetAccessibilityMetadata(); }
    void SetValue(Metadata const& metadata) override { GetDocumentController()->SetAccessibilityMetadata(metadata); }
};

} // namespace Commands
