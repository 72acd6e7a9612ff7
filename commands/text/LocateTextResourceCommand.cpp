/*
 * Sends the request to scroll only when the new selection differs from the old one, after the base
 * class has sent its own notifications.
 */
#include "commands/text/LocateTextResourceCommand.h"

#include "platform/document/notifications/TextNotifications.h"

namespace Commands {

void LocateTextResourceCommand::Notify(Kernel::NotificationList& notifications)
{
    SetCurrentSelectionCommand::Notify(notifications);
    if (GetSelections().oldSelection != GetSelections().newSelection)
        Append<EnsureSelectionVisibleNotification>(notifications);
}

} // namespace Commands
