#include "platform/document/CorvaneController.h"
#include "platform/kernel/Immortal.h"

#include "platform/kernel/Rollback.h"

CorvaneController& CorvaneController::GetInstance()
{
    // Threads that go on while the process ends still make documents from its defaults.
    static Kernel::Immortal<CorvaneController> instance;
    return *instance;
}

DocumentDefaults CorvaneController::GetDocumentDefaults() const
{
    std::lock_guard const lock(m_defaultsMutex);
    return m_defaults;
}

void CorvaneController::SetDocumentDefaults(DocumentDefaults defaults)
{
    std::lock_guard const lock(m_defaultsMutex);
    m_defaults = std::move(defaults);
}

void CorvaneController::EditDocumentDefaults(std::function<void(DocumentDefaults&)> const& edit)
{
    std::lock_guard const lock(m_defaultsMutex);
    edit(m_defaults);
}

void CorvaneController::SetNotificationListener(Listener listener)
{
    std::lock_guard const lock(m_listenerMutex);
    m_listener = std::move(listener);
}

void CorvaneController::PostNotification(Kernel::Counted<Kernel::Notification> const& notification)
{
    // News of a step is heard only once the step stands, and not at all of one that is taken back.
    Kernel::Rollback::WhenStands([this, notification] {
        std::lock_guard const lock(m_listenerMutex);
        if (auto const listener = m_listener) // a copy, since it may replace itself
            listener(notification);
    });
}
