#pragma once

#include "platform/document/history/Command.h"

#include <functional>
#include <mutex>
#include <thread>

/// Guards the data that commands edit, and passes their progress on.
class CORVANE_API DomainController : public virtual Kernel::Countable
{
public:
    using ProgressListener = std::function<void(DomainCommand const& command, float fraction)>;

    /// The listener may be called on any thread, one call at a time. It cancels the command by passing its
    /// GetProgressAbortPointer to Kernel::SetAborted. It is called from inside a step, so it must not call the queue
    /// of the document whose step it hears: such a call throws a Kernel::Exception.
    void SetProgressListener(ProgressListener listener);
    void UpdateProgress(DomainCommand const& command, float fraction) const;

    /// Whether any thread holds the writer lock.
    bool IsWriterLocked() const { return m_writer.load() != std::thread::id(); }

private:
    friend class DomainWriterSession;
    friend class DomainWriterUnlockSession;

    bool IsWriterLockedByThisThread() const { return m_writer.load() == std::this_thread::get_id(); }
    void LockWriter();
    void UnlockWriter();

    std::mutex m_writerMutex;
    std::atomic<std::thread::id> m_writer;
    mutable std::mutex m_progressMutex;
    ProgressListener m_progressListener;
};

/// Holds the writer lock for its lifetime. Sessions nest.
class CORVANE_API DomainWriterSession
{
public:
    explicit DomainWriterSession(DomainController& controller);
    ~DomainWriterSession();
    DomainWriterSession(DomainWriterSession const&) = delete;
    DomainWriterSession& operator=(DomainWriterSession const&) = delete;

private:
    DomainController* m_locked = nullptr;
};

/// Lets others read the document during long work: releases this thread's writer lock until Acquire, and takes it
/// back on every way out.
class CORVANE_API DomainWriterUnlockSession
{
public:
    explicit DomainWriterUnlockSession(Kernel::Counted<DomainController> controller);
    ~DomainWriterUnlockSession() { Acquire(); }
    DomainWriterUnlockSession(DomainWriterUnlockSession const&) = delete;
    DomainWriterUnlockSession& operator=(DomainWriterUnlockSession const&) = delete;

    void Acquire();

private:
    Kernel::Counted<DomainController> m_unlocked;
};
