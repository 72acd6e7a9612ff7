#pragma once

#include "platform/document/history/DocumentCommand.h"
#include "platform/kernel/Rollback.h"

#include <functional>
#include <mutex>

class SpreadNode;

/// The commands that can be undone and redone.
struct History
{
    struct Entry
    {
        Kernel::Counted<DocumentCommand> command;
        /// Current when the command ran. Several commands undo on whichever spread is current.
        Kernel::Counted<SpreadNode> spread;
    };

    std::vector<Entry> entries;
    std::size_t doneCount = 0;
};

/// Runs a document's commands one at a time under its writer lock, and keeps their history. Callers on other threads
/// wait their turn.
class CORVANE_API CommandQueue
{
public:
    enum class Outcome
    {
        Stacked,
        Merged, ///< Done, and absorbed by the command before it.
        Previewed,
        NotStacked,
        /// Not done: the command is unfit to run, or an edit that it made was refused by a limit, and the turn is
        /// taken back whole.
        Refused,
        Aborted,
    };

    using Listener = std::function<void(Kernel::NotificationList const&)>;
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit CommandQueue(DocumentController& controller) : m_controller(controller) {}

    /// The listener gets each step's notifications once the lock is released, so it may run further commands: a step
    /// that it runs is heard at once, before the rest of the lists of the turn that it is hearing. What it throws, of
    /// whatever type, is traced and goes no further: the step stands, the other lists are heard, and the call returns
    /// as for any step that stands.
    void SetListener(Listener listener) { m_listener = std::move(listener); }
    Listener const& GetListener() const { return m_listener; }
    /// Times the gap between commands that might merge.
    void SetClock(Clock clock) { m_clock = std::move(clock); }

    /// All or nothing: a step that throws, or one whose edit a limit refuses (Kernel::Rollback::Refuse), leaves the
    /// document and the history as they were and is not announced. Any exception but Kernel::AbortException reaches
    /// the caller. A call made from inside a step of this queue (from its thread, a job that it gives the dispatcher,
    /// or a callback that it makes: progress, a plug-in, the inference backend, a task) would wait for that step for
    /// ever: it throws a Kernel::Exception at once instead, and the running step carries on.
    Outcome Execute(Kernel::Counted<DocumentCommand> command);
    /// False when there is nothing to undo or redo, or when a limit refuses the step. They are all or nothing too.
    bool Undo();
    bool Redo();
    /// Takes back the command being previewed, if any.
    void CancelPreview();
    /// Tears down every command.
    void ClearHistory();

    History const& GetHistory() const { return m_history; }
    void SetHistory(History history);
    std::size_t GetUndoCount() const { return m_history.doneCount; }
    std::size_t GetRedoCount() const { return m_history.entries.size() - m_history.doneCount; }

    /// Whether a command has changed the document since MarkSaved.
    bool IsDirty() const { return m_dirty; }
    void MarkSaved() { m_dirty = false; }

private:
    using Step = void (Command::*)();

    /// All or nothing: when the work throws or is refused, the document and the queue are as they were, and nobody
    /// hears of it. False when refused.
    bool TakeTurn(std::function<void()> const& work);
    void Deliver(std::vector<Kernel::NotificationList> const& steps) noexcept;
    /// The commands that the turn took out of the history, once it stands.
    void TearDownLeaving(std::vector<Kernel::NotificationList>& steps, Kernel::Rollback::Actions& actions);
    Outcome Dequeue(Kernel::Counted<DocumentCommand> command);
    Outcome RunPreview(Kernel::Counted<DocumentCommand> const& command, History::Entry const& earlier);
    Outcome RunAndStack(Kernel::Counted<DocumentCommand> const& command);
    bool MergeIntoLast(History::Entry const& later);
    History::Entry UndoPreview();
    void DropPreview();
    void DropEntriesFrom(std::size_t first);
    void Run(History::Entry const& entry, Step step);
    void Perform(DocumentCommand& command, Step step);
    void Collect(DocumentCommand& command);

    DocumentController& m_controller;
    std::mutex m_turn; // the writer lock cannot serve, since commands release it while they work
    History m_history;
    History::Entry m_preview;
    Kernel::Counted<SpreadNode> m_spreadAfterPreview;
    /// When the last entry was done; nothing once it may no longer absorb its successor.
    std::optional<std::chrono::steady_clock::time_point> m_lastDone;
    std::vector<Kernel::NotificationList> m_undelivered;
    std::vector<Kernel::Counted<DocumentCommand>> m_leaving;
    Listener m_listener;
    Clock m_clock = std::chrono::steady_clock::now;
    bool m_dirty = false;
};
