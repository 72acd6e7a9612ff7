/*
 * Drives the command queue with commands that write each call into one log, so that a single
 * string shows the exact order of do, undo, redo and teardown across several commands. A command
 * can carry work that throws, looks at the writer lock or calls back into the queue from inside a
 * step. Where the page, the selection or the content matters, the tests run real commands on the
 * fixture's document instead.
 */
#include "platform/kernel/Abortable.h"
#include "platform/kernel/Dispatch.h"
#include "platform/kernel/Trace.h"
#include "platform/stock/CompoundCommand.h"
#include "platform/stock/SetCurrentSelectionCommand.h"
#include "platform/stock/TransformCommand.h"
#include "tests/support/DocumentTest.h"

namespace {

/// Writes each call into a log. Commands whose names start alike merge.
struct LoggingCommand : DocumentCommand
{
    LoggingCommand(std::string& sharedLog, std::string initialName) : log(sharedLog), name(std::move(initialName)) {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription(name); }
    Kernel::ClassProperties const* GetObjectClassProperties() const override { return nullptr; }
    void Do() override { Step("do"); }
    void Undo() override { Step("undo"); }
    void Redo() override { Step("redo"); }
    void Teardown() override { Step("teardown"); }
    // Copies the entries and keeps them, so a further call would send them again unless the test
    // clears sent.
    void Notify(Kernel::NotificationList& list) override { list.insert(list.end(), sent.begin(), sent.end()); }
    bool ShouldStackForUndo() const override { return stacks; }
    // Makes a command that was marked untrusted count as unsuitable, which the tests see as
    // Outcome::Refused.
    bool ValidateUntrusted() override { return false; }
    Counted<DocumentCommand> GetReplacementCommand() override { return replacement; }

    // Joins the names, so a merged step shows in the log: a and a become aa. The later command
    // must be a LoggingCommand too, as the result of the cast is used unchecked.
    bool Merge(Counted<Command const> later) override
    {
        auto const& laterName = CachedInterfaceCast<LoggingCommand>(later)->name;
        if (laterName[0] != name[0])
            return false;
        name += laterName;
        return true;
    }

    // Logs before the work runs, so a step that throws still leaves its entry.
    void Step(std::string const& step)
    {
        log += step + ":" + name + " ";
        if (work)
            work();
    }

    std::string& log;
    std::string name;
    bool stacks = true;
    std::function<void()> work;
    Counted<DocumentCommand> replacement;
    Kernel::NotificationList sent;
};

struct Queue : DocumentTest
{
    Counted<LoggingCommand> Make(std::string const& name, bool preview = false)
    {
        auto command = MakeCounted<LoggingCommand>(log, name);
        command->SetPreview(preview);
        return command;
    }

    std::string log;
    // Bound to the controller that the fixture starts with; the test that reloads asks its
    // controller for the queue again.
    CommandQueue& queue = controller->GetQueue();
};

TEST_F(Queue, ANewCommandTearsDownWhatCouldBeRedone)
{
    Execute(Make("a"));
    Execute(Make("b"));
    Undo();
    Execute(Make("c"));
    EXPECT_FALSE(Redo());
    EXPECT_TRUE(Undo() && Undo());
    EXPECT_FALSE(Undo());
    // b is torn down only after c has run, so a step that fails on the way can still leave b to be
    // redone.
    EXPECT_EQ(log, "do:a do:b undo:b do:c teardown:b undo:c undo:a ");
}

TEST_F(Queue, CommandsMergeOnlyWhenTheyFollowCloselyWithNoUndoBetween)
{
    std::chrono::steady_clock::time_point now;
    // Time stands still until the test moves it. The third command is therefore kept apart by the
    // Undo and Redo alone, and the fourth by the minute alone.
    queue.SetClock([&] { return now; });
    Execute(Make("a"));
    EXPECT_EQ(Execute(Make("a")), Outcome::Merged);
    Undo();
    Redo();
    EXPECT_EQ(Execute(Make("a")), Outcome::Stacked);
    now += std::chrono::minutes(1);
    EXPECT_EQ(Execute(Make("a")), Outcome::Stacked);
    // The second a runs its own Do before it is merged, so there are two entries do:a and then a
    // single undo:aa.
    EXPECT_EQ(log, "do:a do:a undo:aa redo:aa do:a do:a ");
}

TEST_F(Queue, APreviewIsUndoneBeforeItMergesOrGivesWay)
{
    EXPECT_EQ(Execute(Make("p", true)), Outcome::Previewed);
    Execute(Make("p", true));
    Execute(Make("q", true));
    EXPECT_FALSE(queue.IsDirty());
    Execute(Make("q"));
    // The second p undoes the first, merges into it and runs as pp. q cannot merge, so pp is
    // undone, q runs and only then is pp torn down. The final q is no preview: it replaces the
    // previewed q instead of becoming qq.
    EXPECT_EQ(log, "do:p undo:p do:pp undo:pp do:q teardown:pp undo:q do:q teardown:q ");
    EXPECT_EQ(queue.GetUndoCount(), 1u);
    EXPECT_TRUE(queue.IsDirty());
}

TEST_F(Queue, DroppingAPreviewTakesBackItsOwnTurnOfThePageButNotTheUsers)
{
    auto const second = Add(document, MakeCounted<SpreadNode>());
    auto const third = Add(document, MakeCounted<SpreadNode>());
    // The round without a turn by the user comes first and ends on the first spread, so both
    // rounds start from the same page.
    for (bool const userTurns : {false, true}) {
        auto const preview =
            MakeCounted<SetCurrentSelectionCommand>(Selection::CreateWithSingleObject(AddRectangle(second, "far")));
        preview->SetPreview(true);
        Execute(preview);
        ASSERT_EQ(controller->GetCurrentSpread(), second);
        if (userTurns)
            controller->SetCurrentSpread(third);
        queue.CancelPreview();
        EXPECT_EQ(controller->GetCurrentSpread(), userTurns ? third : spread);
    }
}

TEST_F(Queue, ACommandThatFailsOrDeclinesLeavesTheHistoryAlone)
{
    Execute(Make("a"));
    Undo();
    auto const command = Make("b");
    // An abort comes back as an outcome, while any other exception passes through Execute to the
    // caller.
    command->work = [] { throw Kernel::AbortException(); };
    EXPECT_EQ(Execute(command), Outcome::Aborted);
    command->work = [] { throw Kernel::Exception("broken"); };
    EXPECT_THROW(Execute(command), Kernel::Exception);
    command->work = nullptr;
    command->stacks = false;
    EXPECT_EQ(Execute(command), Outcome::NotStacked);
    command->MarkUntrusted();
    EXPECT_EQ(Execute(command), Outcome::Refused);

    EXPECT_FALSE(controller->IsWriterLocked());
    EXPECT_TRUE(Redo());
    // Three entries do:b stand for the abort, the exception and the step that is not stacked. The
    // refused one adds none, as it is turned away before its Do. The redo of a has outlived all
    // four.
    EXPECT_EQ(log, "do:a undo:a do:b do:b do:b redo:a ");
}

/// A stored command that does not suit the document is refused whatever it would have done to the preview: undone it,
/// merged into it or dropped it. The preview stays live, as it was.
TEST_F(Queue, ARefusedStoredCommandLeavesTheLivePreviewAsItWas)
{
    auto const shape = AddRectangle(spread, "s");
    auto const before = Snapshot();
    struct Case
    {
        char const* name;
        bool preview;
        bool stacks;
        bool replaced;
    };
    for (auto const& [name, preview, stacks, replaced] :
         {Case{"a preview", true, true, false}, Case{"a step", false, true, false},
          Case{"a step that is not stacked", false, false, false}, Case{"a replaced step", false, true, true}}) {
        SCOPED_TRACE(name);
        // A real change to the document, since a LoggingCommand as the preview would leave both
        // snapshots equal and prove nothing.
        auto const moving = MakeCounted<TransformCommand>(Geometry::Transform::Translation(5, 0),
                                                          Selection::CreateWithSingleObject(shape));
        moving->SetPreview(true);
        ASSERT_EQ(Execute(moving), Outcome::Previewed);
        auto const previewed = Snapshot();
        log.clear();

        auto const stored = Make("stored", preview);
        stored->stacks = stacks;
        if (replaced) {
            stored->replacement = Make("replacement");
            // Only the replacement carries the mark, so the refusal has to come from checking what
            // would really run.
            stored->replacement->MarkUntrusted();
        } else {
            stored->MarkUntrusted();
        }
        EXPECT_EQ(Execute(stored), Outcome::Refused);
        // An empty log also rules out a teardown or a Do that was undone again.
        EXPECT_EQ(log, "");
        EXPECT_TRUE(Snapshot() == previewed) << "the document has changed";
        EXPECT_EQ(queue.GetUndoCount(), 0u);
        // Still the live preview, which the next step takes back.
        queue.CancelPreview();
        EXPECT_TRUE(Snapshot() == before) << "the preview was not live";
    }
}

TEST_F(Queue, AReplacementRunsInTheCommandsPlace)
{
    auto const legacy = Make("legacy");
    legacy->replacement = Make("modern");
    Execute(legacy);
    Undo();
    EXPECT_EQ(log, "do:modern undo:modern ");
}

TEST_F(Queue, TheWriterLockIsRetakenOnEveryWayOutOfAnUnlockSession)
{
    std::vector<bool> locked;
    auto const command = Make("a");
    command->work = [&] {
        locked.push_back(controller->IsWriterLocked());
        try {
            // Declared inside the try block, so its destructor has run by the time the handler
            // looks at the lock.
            DomainWriterUnlockSession const unlock(controller);
            locked.push_back(controller->IsWriterLocked());
            throw Kernel::AbortException();
        } catch (Kernel::AbortException const&) {
            locked.push_back(controller->IsWriterLocked());
        }
    };
    queue.SetListener([&](auto const&) { locked.push_back(controller->IsWriterLocked()); });
    Execute(command);
    // In order: locked inside Do, unlocked within the session, locked again after the exception,
    // and unlocked when the listener is called.
    EXPECT_EQ(locked, (std::vector{true, false, true, false}));
}

TEST_F(Queue, AListenerThatThrowsNeitherFailsAStepThatStoodNorSilencesTheRestOfItsTurn)
{
    std::vector<std::string> traces;
    Kernel::TraceSession const traced([&](std::string_view text) { traces.emplace_back(text); });
    int heard = 0;
    queue.SetListener([&](auto const&) {
        // Takes turns between a standard exception, a thrown int and an abort; the first three
        // traces must name each of these types.
        switch (heard++ % 3) {
        case 0:
            throw std::runtime_error("deaf");
        case 1:
            throw 7;
        default:
            throw Kernel::AbortException(); // not a cancelled step
        }
    });
    EXPECT_EQ(queue.Execute(Make("a")), Outcome::Stacked);
    EXPECT_TRUE(queue.Undo());
    EXPECT_EQ(heard, 2);
    // The undone step's teardown and the new step are both heard.
    EXPECT_EQ(queue.Execute(Make("b")), Outcome::Stacked);
    EXPECT_EQ(heard, 4);
    EXPECT_EQ(queue.GetUndoCount(), 1U);
    EXPECT_EQ(queue.GetRedoCount(), 0U);
    EXPECT_TRUE(queue.Undo() && queue.Redo());
    EXPECT_EQ(queue.Execute(Make("c")), Outcome::Stacked);
    queue.ClearHistory(); // two teardowns
    // Nine calls so far: one for a, one for its undo, two for b with the teardown of a, one each
    // for the undo and redo of b, one for c and two for the teardowns here.
    EXPECT_EQ(heard, 9);
    EXPECT_EQ(queue.GetUndoCount(), 0U);
    // ClearHistory tears down the newest step first, c before b.
    EXPECT_EQ(log, "do:a undo:a do:b teardown:a undo:b redo:b do:c teardown:c teardown:b ");
    ASSERT_EQ(traces.size(), 9U);
    EXPECT_NE(traces[0].find("std::runtime_error: deaf"), std::string::npos) << traces[0];
    EXPECT_NE(traces[1].find("int"), std::string::npos) << traces[1];
    EXPECT_NE(traces[2].find("Kernel::AbortException"), std::string::npos) << traces[2];
}

TEST_F(Queue, ACallIntoTheQueueFromInsideItsOwnStepThrowsAtOnceAndTheStepCarriesOn)
{
    // Atomic because the dispatcher's workers count at the same time as each other.
    std::atomic<int> refused = 0;
    auto const tryUndo = [&] {
        try {
            queue.Undo();
        } catch (Kernel::Exception const&) {
            ++refused;
        }
    };
    auto const command = Make("a");
    command->work = [&] {
        tryUndo();
        // A job that the step hands to the dispatcher's workers, which the step waits for.
        Kernel::Dispatch::DispatchParallelFor(64, [&](unsigned long long) { tryUndo(); });
        // Step would run the work again on a later undo or teardown, so it takes itself away.
        command->work = nullptr;
    };
    EXPECT_EQ(queue.Execute(command), Outcome::Stacked);
    // One refusal on the thread of the step and 64 from the jobs. A queue that waited for its own
    // step instead of throwing would hang here.
    EXPECT_EQ(refused, 65);

    // From the listener, once the turn has ended, a step is taken and heard at once, before the rest of the turn.
    std::vector<std::string> heard;
    // Leaves x to be redone, so that the turn of b has two things to tell: its own step and the
    // teardown of x.
    Execute(Make("x"));
    Undo();
    auto const nested = Make("n");
    queue.SetListener([&](auto const&) {
        heard.push_back(log);
        if (heard.size() == 1) {
            EXPECT_EQ(queue.Execute(nested), Outcome::Stacked);
        }
    });
    EXPECT_EQ(queue.Execute(Make("b")), Outcome::Stacked);
    // b's turn is heard twice and the nested step once in between. In the log, teardown:x stands
    // before do:n, so the queue had finished the work of the turn before it called the listener.
    EXPECT_EQ(heard.size(), 3U);
    EXPECT_EQ(queue.GetUndoCount(), 3U);
    EXPECT_EQ(log, "do:a do:x undo:x do:b teardown:x do:n ");
}

TEST_F(Queue, UndoReturnsToTheSpreadOnWhichTheCommandRan)
{
    Execute(Make("a"));
    controller->SetCurrentSpread(Add(document, MakeCounted<SpreadNode>()));
    Undo();
    EXPECT_EQ(controller->GetCurrentSpread(), spread);
}

TEST_F(Queue, SelectionNotificationsMergeAndThoseOfAnInactiveDocumentAreDropped)
{
    auto const first = Select({});
    auto const second = Select({});
    auto const third = Select({});
    auto const command = Make("a");
    // first to second and second to third must come out as one notification from first to third,
    // although another kind stands between them.
    Append<NewSelectionNotification>(command->sent, second, first, controller, false);
    Append<InvalidateToolAllNotification>(command->sent, controller);
    Append<NewSelectionNotification>(command->sent, third, second, controller, false);
    controller->SetActive(false);
    Execute(command);
    command->sent.clear();

    ASSERT_EQ(NotificationNames(), Strings{"NewSelection"});
    EXPECT_EQ(FindNotification<NewSelectionNotification>()->GetCurrent(), third);
    EXPECT_EQ(FindNotification<NewSelectionNotification>()->GetPrevious(), first);
}

TEST_F(Queue, ACompoundOfSelectionsOnSeveralSpreadsIsOneStep)
{
    auto const other = Add(document, MakeCounted<SpreadNode>());
    auto const compound = MakeCounted<CompoundCommand>();
    for (auto const& node : {AddRectangle(spread, "here"), AddRectangle(other, "there")})
        compound->AddCommand(MakeCounted<SetCurrentSelectionCommand>(Selection::CreateWithSingleObject(node)));
    CheckLifeCycle(compound);
    // The commands run in the order they were added, so the last one decides both the selection
    // and the page.
    EXPECT_EQ(SelectedNames(), Strings{"there"});
    EXPECT_EQ(controller->GetCurrentSpread(), other);
}

TEST_F(Queue, ALongSiblingListAndHistoryNeedNoDeepRecursion)
{
    for (int i = 0; i < 20'000; ++i) {
        auto const node = Add(spread, MakeCounted<GroupNode>());
        Execute<SetCurrentSelectionCommand>(Selection::CreateWithSingleObject(node));
    }
    // Tells whether Reload really destroyed the old document, with its 20,000 siblings and as many
    // steps. Releasing these one inside the other could exhaust the stack.
    Kernel::Weak<Node> const closed(spread);
    notifications.clear();
    Reload();
    EXPECT_FALSE(closed.Lock());
    // Each round added one group and one step, so equal counts show that neither the list nor the
    // history was cut short.
    EXPECT_EQ(controller->GetQueue().GetUndoCount(), spread->CountChildren());
}

} // namespace
