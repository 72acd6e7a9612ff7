#include "platform/document/history/CommandQueue.h"

#include "platform/document/DocumentController.h"
#include "platform/kernel/Abortable.h"
#include "platform/kernel/Exception.h"
#include "platform/kernel/Rollback.h"
#include "platform/kernel/Trace.h"
#include "platform/kernel/Turn.h"

namespace {

/// Drops what the front end does not want and merges what shares a dedupe identifier.
Kernel::NotificationList Condense(Kernel::NotificationList const& notifications)
{
    Kernel::NotificationList condensed;
    for (auto const& later : notifications) {
        auto const absorbs = [&](Kernel::Counted<Kernel::Notification>& earlier) {
            auto const merged = earlier->GetDedupeId() == later->GetDedupeId() ? earlier->Merge(later) : nullptr;
            if (merged)
                earlier = merged;
            return merged != nullptr;
        };
        if (later->ShouldForwardToFrontEnd() &&
            (later->GetDedupeId() == Kernel::Notification::NoDedupeId || std::ranges::none_of(condensed, absorbs)))
            condensed.push_back(later);
    }
    return condensed;
}

} // namespace

CommandQueue::Outcome CommandQueue::Execute(Kernel::Counted<DocumentCommand> command)
{
    auto outcome = Outcome::Refused;
    try {
        if (command && !TakeTurn([&] { outcome = Dequeue(std::move(command)); }))
            return Outcome::Refused;
    } catch (Kernel::AbortException const&) {
        return Outcome::Aborted;
    }
    return outcome;
}

bool CommandQueue::Undo()
{
    bool possible = false;
    bool const made = TakeTurn([&] {
        DropPreview();
        if ((possible = GetUndoCount() > 0)) {
            m_lastDone.reset();
            Run(m_history.entries[m_history.doneCount - 1], &Command::Undo);
            --m_history.doneCount;
        }
    });
    return possible && made;
}

bool CommandQueue::Redo()
{
    bool possible = false;
    bool const made = TakeTurn([&] {
        DropPreview();
        if ((possible = GetRedoCount() > 0)) {
            Run(m_history.entries[m_history.doneCount], &Command::Redo);
            ++m_history.doneCount;
        }
    });
    return possible && made;
}

void CommandQueue::CancelPreview()
{
    TakeTurn([&] { DropPreview(); });
}

void CommandQueue::ClearHistory()
{
    TakeTurn([&] {
        DropPreview();
        DropEntriesFrom(0);
        m_history.doneCount = 0;
        m_lastDone.reset();
    });
}

void CommandQueue::SetHistory(History history)
{
    ClearHistory();
    m_history = std::move(history);
}

bool CommandQueue::TakeTurn(std::function<void()> const& work)
{
    // The turn would wait for the one that is running, which waits for this call.
    if (Kernel::Turn::IsWorkingFor(this))
        throw Kernel::Exception("A command queue cannot be called from inside its own step: from the step's thread, "
                                "a job of the step or a callback that the step makes");
    std::vector<Kernel::NotificationList> steps;
    Kernel::Rollback::Actions actions;
    {
        std::lock_guard const turn(m_turn);
        Kernel::Turn const working(this);
        DomainWriterSession const writer(m_controller);
        {
            // Whatever the turn throws, it takes back all that it did, the queue's own records with the rest.
            Kernel::Rollback rollback;
            m_undelivered.clear();
            // The entries are noted one by one as they come and go, so that a turn costs the same on a long history;
            // the rest of the queue's state in one note, since only the turn changes it. Notifications hold their
            // document's controller: those of a turn that fails must not keep it alive.
            Kernel::Rollback::Note(&m_controller, [this, doneCount = m_history.doneCount, preview = m_preview,
                                                   spread = m_spreadAfterPreview, lastDone = m_lastDone,
                                                   dirty = m_dirty]() mutable noexcept {
                m_undelivered.clear();
                m_history.doneCount = doneCount;
                m_preview = std::move(preview);
                m_spreadAfterPreview = std::move(spread);
                m_lastDone = lastDone;
                m_dirty = dirty;
            });
            work();
            // A step whose edit a limit refused is not made at all, nor stacked, nor announced.
            if (rollback.IsRefused()) {
                rollback.Undo();
                m_undelivered.clear();
                return false;
            }
            // Made ready while the turn can still be taken back, so that nothing fails once it stands.
            steps.reserve(m_undelivered.size() + m_leaving.size());
            for (auto const& notifications : m_undelivered)
                steps.push_back(Condense(notifications));
            m_undelivered.clear();
            actions = rollback.TakeActions();
            rollback.Commit();
        }
        TearDownLeaving(steps, actions);
    }
    // Without the locks, as the application's listeners expect, and before the queue's listener hears the turn.
    Kernel::Rollback::Run(actions);
    Deliver(steps);
    return true;
}

void CommandQueue::Deliver(std::vector<Kernel::NotificationList> const& steps) noexcept
{
    // The turn stands: a listener that fails cannot take it back, nor keep the other lists from being heard.
    for (auto const& notifications : steps) {
        try {
            if (m_listener)
                m_listener(notifications);
        } catch (...) {
            try {
                Kernel::Trace("A listener of the command queue threw " + Kernel::DescribeCurrentException() + "\n");
            } catch (...) {
            }
        }
    }
}

void CommandQueue::TearDownLeaving(std::vector<Kernel::NotificationList>& steps, Kernel::Rollback::Actions& actions)
{
    // Heard before the turn's own steps, as when they left before the step that displaced them.
    std::vector<Kernel::NotificationList> leaving;
    for (auto const& command : std::exchange(m_leaving, {})) {
        // The turn stands by now, and a command that cannot let go of what it holds takes nothing from it: what its
        // teardown did before it threw is taken back, and it is not heard of.
        try {
            Kernel::Rollback rollback;
            Kernel::NotificationList notifications;
            command->Teardown();
            command->Notify(notifications);
            leaving.push_back(Condense(notifications));
            auto own = rollback.TakeActions();
            actions.reserve(actions.size() + own.size());
            rollback.Commit();
            std::ranges::move(own, std::back_inserter(actions));
        } catch (...) {
        }
    }
    steps.insert(steps.begin(), std::make_move_iterator(leaving.begin()), std::make_move_iterator(leaving.end()));
}

CommandQueue::Outcome CommandQueue::Dequeue(Kernel::Counted<DocumentCommand> command)
{
    // Before the command prepares itself, so that it sees the document without the preview.
    History::Entry earlierPreview;
    if (command->IsPreview())
        earlierPreview = UndoPreview();
    else if (command->ClearsPreviewCommands() || command->ShouldStackForUndo())
        DropPreview();

    // Else the history could not be saved.
    if (command->CountCommandLevels(Kernel::MaxCommandNesting) > Kernel::MaxCommandNesting) {
        Kernel::Rollback::Refuse("A command is not run: it would nest commands more deeply than MaxCommandNesting (" +
                                 std::to_string(Kernel::MaxCommandNesting) + ")\n");
        return Outcome::Refused;
    }
    command->PostDequeueWithMutableController(&m_controller);
    // Refused as a limit is, so that what was undone for it, the preview too, comes back.
    if (command->IsUntrusted() && !command->ValidateUntrusted()) {
        Kernel::Rollback::Refuse("A stored command is not run: it does not suit the document\n");
        return Outcome::Refused;
    }
    if (auto replacement = command->GetReplacementCommand()) {
        replacement->SetPreview(command->IsPreview());
        if (command->IsUntrusted())
            replacement->MarkUntrusted();
        return Dequeue(std::move(replacement));
    }
    return command->IsPreview() ? RunPreview(command, earlierPreview) : RunAndStack(command);
}

CommandQueue::Outcome CommandQueue::RunPreview(Kernel::Counted<DocumentCommand> const& command,
                                               History::Entry const& earlier)
{
    History::Entry preview{command, m_controller.GetCurrentSpread()};
    if (earlier.command && earlier.command->CanMerge(command) && earlier.command->Merge(command))
        preview.command = earlier.command;
    else if (earlier.command)
        Kernel::Rollback::EmplaceBack(&m_controller, m_leaving, earlier.command);

    Run(preview, &Command::Do);
    // Also when it would not be stacked: it may still have changed the document.
    m_preview = preview;
    m_spreadAfterPreview = m_controller.GetCurrentSpread();
    return preview.command->ShouldStackForUndo() ? Outcome::Previewed : Outcome::NotStacked;
}

CommandQueue::Outcome CommandQueue::RunAndStack(Kernel::Counted<DocumentCommand> const& command)
{
    History::Entry const entry{command, m_controller.GetCurrentSpread()};
    bool const followsClosely =
        m_lastDone && m_clock() - *m_lastDone <= m_history.entries.back().command->MergeTimeout();
    Perform(*command, &Command::Do);
    if (!command->ShouldStackForUndo()) {
        Collect(*command);
        return Outcome::NotStacked;
    }
    DropEntriesFrom(m_history.doneCount);
    Collect(*command);

    bool const merged = followsClosely && MergeIntoLast(entry);
    if (!merged) {
        Kernel::Rollback::EmplaceBack(&m_controller, m_history.entries, entry);
        ++m_history.doneCount;
    }
    m_lastDone = m_clock();
    return merged ? Outcome::Merged : Outcome::Stacked;
}

bool CommandQueue::MergeIntoLast(History::Entry const& later)
{
    auto const& last = m_history.entries.back();
    return last.spread == later.spread && last.command->CanMerge(later.command) && last.command->Merge(later.command);
}

History::Entry CommandQueue::UndoPreview()
{
    auto preview = std::exchange(m_preview, {});
    if (preview.command) {
        // The user did not ask for this step, so it must not take back a turn of the page other than the preview's own.
        auto const spread = m_controller.GetCurrentSpread();
        Run(preview, &Command::Undo);
        if (spread != std::exchange(m_spreadAfterPreview, {}))
            m_controller.SetCurrentSpread(spread);
    }
    return preview;
}

void CommandQueue::DropPreview()
{
    if (auto preview = UndoPreview(); preview.command)
        Kernel::Rollback::EmplaceBack(&m_controller, m_leaving, std::move(preview.command));
}

void CommandQueue::DropEntriesFrom(std::size_t first)
{
    while (m_history.entries.size() > first) {
        Kernel::Rollback::EmplaceBack(&m_controller, m_leaving, m_history.entries.back().command);
        Kernel::Rollback::PopBack(&m_controller, m_history.entries);
    }
}

void CommandQueue::Run(History::Entry const& entry, Step step)
{
    m_controller.SetCurrentSpread(entry.spread);
    Perform(*entry.command, step);
    Collect(*entry.command);
}

void CommandQueue::Perform(DocumentCommand& command, Step step)
{
    // A request to cancel an earlier step must not cut an Undo or Redo short.
    if (step != &Command::Do)
        Kernel::SetAborted(command.GetProgressAbortPointer(), false);
    (command.*step)();
    if (step != &Command::Teardown && !command.IsPreview() && command.MakesDOMDirty())
        m_dirty = true;
}

void CommandQueue::Collect(DocumentCommand& command)
{
    command.Notify(m_undelivered.emplace_back());
}
