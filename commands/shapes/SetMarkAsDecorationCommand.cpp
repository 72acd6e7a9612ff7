#include "commands/shapes/SetMarkAsDecorationCommand.h"

#include "commands/shapes/ShapeNotifications.h"
#include "platform/document/DocumentController.h"

namespace Commands {

Kernel::Counted<DocumentCommand> SetMarkAsDecorationCommand::Clone() const
{
    return Kernel::MakeCounted<SetMarkAsDecorationCommand>(m_value);
}

void SetMarkAsDecorationCommand::Notify(Kernel::NotificationList& notifications)
{
    constexpr bool preview = false; // even for a preview: listeners expect it so
    Append<MetadataChangedNotification>(notifications, GetDocumentController(), GetSelection(), preview);
}

void SetMarkAsDecorationCommand::Save(Kernel::OutSerialiser& out) const
{
    SaveOldValues(out);
    out.SaveType("NewV"_tag, m_value);
    SelectionCommand::Save(out);
}

bool SetMarkAsDecorationCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    in.LoadType("NewV"_tag, m_value);
    return LoadOldValues(in) && SelectionCommand::Load(in, store, version);
}

} // namespace Commands
