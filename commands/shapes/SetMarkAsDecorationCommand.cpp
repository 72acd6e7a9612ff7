/*
 * Clones the command with its new value but without a selection, and announces a changed mark as a
 * metadata change of the selected nodes, the notification that metadata edits send too.
 */
#include "commands/shapes/SetMarkAsDecorationCommand.h"

#include "commands/shapes/ShapeNotifications.h"
#include "platform/document/DocumentController.h"

namespace Commands {

Kernel::Counted<DocumentCommand> SetMarkAsDecorationCommand::Clone() const
{
    return Kernel::MakeCounted<SetMarkAsDecorationCommand>(m_newValue);
}

void SetMarkAsDecorationCommand::Notify(Kernel::NotificationList& notifications)
{
    constexpr bool preview = false; // even for a preview: listeners expect it so
    Append<MetadataChangedNotification>(notifications, GetDocumentController(), GetSelection(), preview);
}

} // namespace Commands
