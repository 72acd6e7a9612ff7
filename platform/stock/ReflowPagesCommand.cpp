#include "platform/stock/ReflowPagesCommand.h"

#include "platform/document/Notifications.h"
#include "platform/kernel/Properties.h"

CORVANE_REGISTER(ReflowPagesCommand, "@Rfl"_tag);

void ReflowPagesCommand::Do()
{
    m_newValue = PageArrangement::PlanFacingPages(*GetDocumentController());
    SwapValueCommand::Do();
}

void ReflowPagesCommand::Notify(Kernel::NotificationList& notifications)
{
    Append<DocumentStructureChangedNotification>(notifications, GetDocumentController(), IsPreview());
}

void ReflowPagesCommand::Save(Kernel::OutSerialiser& out) const
{
    SaveClassProperty(out, "NewV"_tag, m_newValue);
    SaveClassProperty(out, "OldV"_tag, m_oldValue);
    DocumentCommand::Save(out);
}

bool ReflowPagesCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    LoadClassProperty(in, "NewV"_tag, m_newValue);
    LoadClassProperty(in, "OldV"_tag, m_oldValue);
    return DocumentCommand::Load(in, store, version);
}
