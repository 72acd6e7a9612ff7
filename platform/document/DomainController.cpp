/*
 * Lets one thread at a time hold the writer lock, through sessions that take it or give it up for
 * a scope, and passes progress to a listener. The holder's thread id is kept beside the mutex, so
 * that a nested session sees that its own thread has the lock and does not lock twice.
 */
#include "platform/document/DomainController.h"

void DomainController::SetProgressListener(ProgressListener listener)
{
    std::lock_guard const lock(m_progressMutex);
    m_progressListener = std::move(listener);
}

void DomainController::UpdateProgress(DomainCommand const& command, float fraction) const
{
    // Held through the call, so a listener that sets another listener from inside would block on
    // itself.
    std::lock_guard const lock(m_progressMutex);
    if (m_progressListener)
        m_progressListener(command, fraction);
}

void DomainController::LockWriter()
{
    m_writerMutex.lock();
    m_writer = std::this_thread::get_id();
}

void DomainController::UnlockWriter()
{
    // Cleared while still locked: afterwards it could wipe the id of the next holder.
    m_writer = std::thread::id();
    m_writerMutex.unlock();
}

DomainWriterSession::DomainWriterSession(DomainController& controller)
{
    if (!controller.IsWriterLockedByThisThread()) {
        controller.LockWriter();
        // Set only by the session that took the lock, so inner ones release nothing.
        m_locked = &controller;
    }
}

DomainWriterSession::~DomainWriterSession()
{
    if (m_locked)
        m_locked->UnlockWriter();
}

DomainWriterUnlockSession::DomainWriterUnlockSession(Kernel::Counted<DomainController> controller)
{
    if (controller->IsWriterLockedByThisThread()) {
        controller->UnlockWriter();
        m_unlocked = std::move(controller);
    }
}

void DomainWriterUnlockSession::Acquire()
{
    if (auto const controller = std::move(m_unlocked))
        controller->LockWriter();
}
