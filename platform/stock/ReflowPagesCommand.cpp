#include "platform/stock/ReflowPagesCommand.h"

#include "platform/document/notifications/Notifications.h"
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
    SaveValues(out, "NewV"_tag, "OldV"_tag);
    DocumentCommand::Save(out);
}

bool ReflowPagesCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    LoadValues(in, "NewV"_tag, "OldV"_tag);
    return DocumentCommand::Load(in, store, version);
}
