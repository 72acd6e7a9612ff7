/*
 * Proves that a command leads back and forth between two exact document states, by comparing saved
 * bytes. CheckLifeCycle takes a snapshot on each side of Do and passes both to the helpers, which
 * replay the step on the same controller, on a reopened copy with its history, or on a copy that
 * loads the stored command. Each helper expects the command done in the controller it is given and
 * leaves it done, so the stages can follow one another.
 */
#include "tests/support/LifeCycle.h"

#include "platform/document/DocumentController.h"
#include "platform/document/DocumentStructure.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

/// The documents are too long to print.
testing::AssertionResult IsInState(DocumentController const& controller, Kernel::Bytes const& expected)
{
    // The structure is looked at first, since a named fault says more than the offset of a
    // differing byte.
    if (auto const fault = FindStructuralFault(*controller.GetDocument()))
        return testing::AssertionFailure() << *fault;
    auto const actual = SaveDocument(controller);
    if (actual == expected)
        return testing::AssertionSuccess();
    // If one array is the beginning of the other, the offset is the shorter length: 100 bytes that
    // match the first 100 of 120 give byte 100.
    return testing::AssertionFailure() << "the document (" << actual.size() << " bytes, expected " << expected.size()
                                       << ") differs at byte "
                                       << std::ranges::mismatch(actual, expected).in1 - actual.begin();
}

/// A reopened document saves the bytes that it came from: a loaded history shares what the saved one shared.
Kernel::Counted<DocumentController> Reopen(DocumentController& controller)
{
    auto const saved = SaveDocumentAndHistory(controller);
    auto loaded = OpenDocument(saved);
    auto const again = SaveDocumentAndHistory(*loaded);
    EXPECT_TRUE(again == saved) << "the reopened document saves other bytes (" << again.size() << ", not "
                                << saved.size() << "), from byte "
                                << std::ranges::mismatch(again, saved).in1 - again.begin();
    return loaded;
}

/// Twice, since the first round may consume state that the second needs.
void CheckUndoAndRedo(DocumentController& controller, Kernel::Bytes const& before, Kernel::Bytes const& after)
{
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(controller.GetQueue().Undo());
        ASSERT_TRUE(IsInState(controller, before)) << "after Undo, round " << round;
        ASSERT_TRUE(controller.GetQueue().Redo());
        ASSERT_TRUE(IsInState(controller, after)) << "after Redo, round " << round;
    }
}

void CheckStoredHistory(DocumentController& controller, Kernel::Bytes const& before, Kernel::Bytes const& after)
{
    {
        SCOPED_TRACE("history saved with the command done");
        auto const loaded = Reopen(controller);
        ASSERT_TRUE(IsInState(*loaded, after));
        EXPECT_EQ(ReplayLastStep(*loaded), ReplayLastStep(controller)) << "what the reopened step announces";
        CheckUndoAndRedo(*loaded, before, after);
        loaded->GetQueue().ClearHistory();
        EXPECT_TRUE(IsInState(*loaded, after)) << "after Teardown";
    }
    SCOPED_TRACE("history saved with the command undone");
    // Undone only while the copy is saved, then redone, so that the caller's controller is back in
    // the done state. The copy starts undone, and its first Redo works from stored data alone.
    controller.GetQueue().Undo();
    auto const loaded = Reopen(controller);
    controller.GetQueue().Redo();
    ASSERT_TRUE(loaded->GetQueue().Redo());
    ASSERT_TRUE(IsInState(*loaded, after));
    CheckUndoAndRedo(*loaded, before, after);
}

void CheckStoredCommand(Kernel::Bytes const& command, Kernel::Bytes const& before, Kernel::Bytes const& after)
{
    SCOPED_TRACE("command saved before Do");
    auto const copy = OpenDocument(before);
    ASSERT_EQ(copy->GetQueue().Execute(LoadCommand(*copy, command)), CommandQueue::Outcome::Stacked);
    ASSERT_TRUE(IsInState(*copy, after));
    CheckUndoAndRedo(*copy, before, after);
}

} // namespace

std::ostream& operator<<(std::ostream& out, HeardStep const& heard)
{
    out << (heard.dirty ? "dirty:" : "clean:");
    for (auto const& name : heard.classes)
        out << ' ' << name;
    return out;
}

std::vector<HeardStep> ReplayLastStep(DocumentController& controller)
{
    auto& queue = controller.GetQueue();
    // Calls are passed on to this listener during the replay, and it is put back at the end,
    // because the replacement refers to a local list.
    auto const listener = queue.GetListener();
    std::vector<HeardStep> heard;
    queue.SetListener([&](Kernel::NotificationList const& notifications) {
        for (auto const& notification : notifications) {
            Kernel::Notification const& one = *notification;
            heard.back().classes.emplace_back(typeid(one).name());
        }
        if (listener)
            listener(notifications);
    });
    for (int round = 0; round < 2; ++round) {
        for (bool const undo : {true, false}) {
            // Marked as saved before each call, so that the dirty flag tells of this call alone.
            // The entry must exist before the call too, since the listener writes into the last
            // one. The result has four entries: undo, redo, undo, redo.
            queue.MarkSaved();
            heard.emplace_back();
            EXPECT_TRUE(undo ? queue.Undo() : queue.Redo());
            heard.back().dirty = queue.IsDirty();
        }
    }
    queue.SetListener(listener);
    return heard;
}

void CheckLifeCycle(DocumentController& controller, Kernel::Counted<DocumentCommand> const& command,
                    LifeCycleOptions const& options)
{
    auto const before = SaveDocument(controller);
    // Saved before Execute, since Do may store state in the command.
    auto const stored = options.storedCommand ? SaveCommand(controller, *command) : Kernel::Bytes();
    ASSERT_EQ(controller.GetQueue().Execute(command), CommandQueue::Outcome::Stacked);
    auto const after = SaveDocument(controller);
    if (options.changes) {
        ASSERT_FALSE(after == before) << "Do changed nothing";
    }

    CheckUndoAndRedo(controller, before, after);
    if (options.storedHistory)
        CheckStoredHistory(controller, before, after);
    if (options.storedCommand)
        CheckStoredCommand(stored, before, after);
}
