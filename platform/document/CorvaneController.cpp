#include "platform/document/CorvaneController.h"

CorvaneController& CorvaneController::GetInstance()
{
    static CorvaneController instance;
    return instance;
}

void CorvaneController::SetNotificationListener(Listener listener)
{
    std::lock_guard const lock(m_listenerMutex);
    m_listener = std::move(listener);
}

void CorvaneController::PostNotification(Kernel::Counted<Kernel::Notification> const& notification)
{
    std::lock_guard const lock(m_listenerMutex);
    if (auto const listener = m_listener) // a copy, since it may replace itself
        listener(notification);
}
