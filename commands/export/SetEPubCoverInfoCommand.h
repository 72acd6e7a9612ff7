#pragma once

#include "commands/export/ExportNotifications.h"
#include "framework/SwapValueCommand.h"
#include "platform/document/DocumentController.h"
#include "platform/kernel/Properties.h"

namespace Commands {

/// Replaces the cover of the e-book export. An empty handle removes it.
class CORVANE_API SetEPubCoverInfoCommand : public SwapValueCommand<Kernel::Counted<EPubCoverInfo const>>
{
    CORVANE_SERIALISABLE(SetEPubCoverInfoCommand)

    using Cover = Kernel::Counted<EPubCoverInfo const>;

    explicit SetEPubCoverInfoCommand(Cover cover = {}) : SwapValueCommand(std::move(cover)) {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Set EPub cover info"); }
    Kernel::Counted<DocumentCommand> Clone() const override
    {
        return Kernel::MakeCounted<SetEPubCoverInfoCommand>(m_newValue);
    }

    void Notify(Kernel::NotificationList& notifications) override
    {
        Append<Notifications::EPubCoverInfoChangedNotification>(notifications, GetDocumentController());
    }

    void Save(Kernel::OutSerialiser& out) const override
    {
        DocumentCommand::Save(out);
        SaveObjectProperty(out, "info"_tag, m_newValue);
        SaveObjectProperty(out, "oinf"_tag, m_oldValue);
    }

    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override
    {
        LoadObjectProperty(in, "info"_tag, m_newValue);
        LoadObjectProperty(in, "oinf"_tag, m_oldValue);
        return DocumentCommand::Load(in, store, version);
    }

private:
    Cover GetValue() const override { return GetDocumentController()->GetDocument()->GetEPubCoverInfo(); }
    void SetValue(Cover const& cover) override { GetDocumentController()->GetDocument()->SetEPubCoverInfo(cover); }
};

} // namespace Commands
