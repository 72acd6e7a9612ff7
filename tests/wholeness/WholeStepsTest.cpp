/*
 * Makes steps of the command queue fail part-way and checks that each one either stands whole or
 * leaves the document, the history and the listeners as they were. WholeSteps takes each command
 * of the catalogue through Execute, Undo and Redo on a Fixture, failing one allocation after
 * another and comparing DocumentState snapshots. The WholeStep tests use small commands that throw
 * at a chosen point, and resizes of artboards whose index must keep to the boxes.
 * FailingAllocation lives only around the operation itself, so that preparing and checking have
 * their memory.
 */
#include "commands/settings/SetArtboardPropertiesCommand.h"
#include "commands/settings/SetGuidesFillCommand.h"
#include "platform/document/ArtboardNode.h"
#include "platform/document/CorvaneController.h"
#include "platform/kernel/Exception.h"
#include "platform/stock/CompoundCommand.h"
#include "platform/stock/TransformCommand.h"
#include "tests/library/DocumentState.h"
#include "tests/library/UndoExceptions.h"
#include "tests/support/CommandCatalogue.h"
#include "tests/support/MixedDocument.h"
#include "tests/wholeness/FailingAllocation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <optional>

namespace {

using Kernel::Counted;
using Outcome = CommandQueue::Outcome;

/// Every k up to the end of each operation when CORVANE_EVERY_ALLOCATION is set, as a long run does; else a sample that
/// thins out as k grows.
long NextK(long k)
{
    // Read once, at the first call. It is enough that the variable exists, whatever its value.
    static bool const every = std::getenv("CORVANE_EVERY_ALLOCATION");
    // From 15 the sample goes on to 16, 20, 25, 31 and 38, each step adding a quarter of k.
    return every || k < 16 ? k + 1 : k + k / 4;
}

/// Failures made across the whole program, for the long run's report.
long failuresMade = 0;

// The lengths of both sides of the history, compared as one value: a step that was rolled back may
// change neither.
struct Counts
{
    std::size_t undo;
    std::size_t redo;
    bool operator==(Counts const&) const = default;
};

/// One class of the catalogue on a mixed document with one earlier step in its history.
class Fixture
{
public:
    explicit Fixture(std::size_t index) : m_maker(Testing::GetCommandCatalogue()[index])
    {
        auto const spread = m_controller->GetCurrentSpread();
        auto const moved = Selection::CreateWithNodes({spread->GetFirstChild()});
        GetQueue().Execute(Kernel::MakeCounted<TransformCommand>(Geometry::Transform::Translation(5, 0), moved));
        // Set after the first step, so that heard starts at 0 and counts only what the tests do.
        GetQueue().SetListener([this](Kernel::NotificationList const&) { ++heard; });
        // Both are taken after the first step, so that Make can put back the spread and the
        // selection which that step left.
        m_startSpread = m_controller->GetCurrentSpread();
        m_startSelection = m_controller->GetSelection();
    }

    /// The same command each time while the document is the same: the catalogue draws from the present selection, and
    /// leaves its own.
    Counted<DocumentCommand> Make() const
    {
        m_controller->SetCurrentSpread(m_startSpread);
        m_controller->SetSelection(m_startSelection);
        // The seed is the same in each call, so the catalogue draws the same choices again.
        Testing::Random random(11);
        return m_maker.Make(*m_controller, random);
    }

    CommandQueue& GetQueue() const { return m_controller->GetQueue(); }
    Counts GetCounts() const { return {GetQueue().GetUndoCount(), GetQueue().GetRedoCount()}; }
    DocumentState GetState() const { return DocumentState(*m_controller); }
    DocumentNode& GetDocument() const { return *m_controller->GetDocument(); }
    DocumentController* GetController() const { return m_controller; }

    int heard = 0;

private:
    Testing::CommandMaker const& m_maker;
    Counted<DocumentController> m_controller = Testing::MakeMixedDocument();
    Counted<SpreadNode> m_startSpread;
    Counted<Selection const> m_startSelection;
};

// Returns the first difference found, or an empty string when there is none. The spread and the
// selection are looked at only once FindDifference has nothing to report.
std::string Compare(DocumentState const& actual, DocumentState const& expected)
{
    auto difference = actual.FindDifference(expected);
    if (difference.empty() && actual.spread != expected.spread)
        difference = "the spread is " + actual.spread + ", not " + expected.spread;
    if (difference.empty() && actual.selection != expected.selection)
        difference = "the selection is" + actual.selection + ", not" + expected.selection;
    return difference;
}

// The parameter is an index into the command catalogue, so each entry runs as a test of its own.
class WholeSteps : public testing::TestWithParam<std::size_t>
{
protected:
    /// Runs the operation with the k-th allocation failing, for every k of the sample until it completes. Each failure
    /// must leave the document, the queue's counts and the listener as they were. Returns the state before the run that
    /// completed.
    template <class Prepare, class Operation>
    DocumentState FailEachAllocation(char const* name, Fixture& fixture, Prepare const& prepare,
                                     Operation const& operation, std::function<void()> const& takeBack)
    {
        for (long k = 1;; k = NextK(k)) {
            // Comes before the snapshot, since preparing may itself change the spread and the
            // selection, and outside the failing scope, so that its allocations are not counted.
            prepare();
            auto const before = fixture.GetState();
            auto const counts = fixture.GetCounts();
            bool threw = false;
            bool failed = false;
            int const heard = fixture.heard;
            {
                FailingAllocation const failing(k);
                try {
                    operation();
                } catch (std::bad_alloc const&) {
                    threw = true;
                }
                failed = failing.HasFailed();
            }
            // No allocation reached k, so the operation completed undisturbed. Its result stays in
            // the fixture for the caller to check, and the snapshot from before it is what the
            // caller gets.
            if (!failed)
                return before;
            ++failuresMade;
            // Also a failure that the step met and dealt with leaves what a fresh walk finds.
            auto const fault = FindStructuralFault(fixture.GetDocument());
            EXPECT_EQ(fault, std::nullopt) << name << " with allocation " << k << " failing";
            // Stops at the first fault, since each later k would start from the broken document
            // and report it again.
            if (fault)
                return before;
            if (!threw) {
                // The failure was met and dealt with: the step stands, and is taken back for the next k.
                takeBack();
                // The next k needs the same starting point: a step that stands would otherwise be
                // done twice, or leave nothing to undo.
                continue;
            }
            // From here on the operation has thrown, so the rollback must have brought back the
            // spread and the selection too, which Compare looks at.
            auto const difference = Compare(fixture.GetState(), before);
            EXPECT_TRUE(difference.empty()) << name << " with allocation " << k << " failing: " << difference;
            EXPECT_EQ(fixture.GetCounts(), counts) << name << " with allocation " << k << " failing";
            // The listener hears of a step only when it stands, so a step that threw must not have
            // raised the count.
            EXPECT_EQ(fixture.heard, heard) << name << " with allocation " << k << " failing was announced";
            if (!difference.empty() || fixture.GetCounts() != counts || fixture.heard != heard)
                return before;
        }
    }
};

// A reference fixture first executes the command with memory to spare. Its outcome and its
// document are what the second fixture must arrive at after all its failed attempts. If the step
// can be undone, Undo and then Redo go through the same failures, each from where the one before
// it ended.
TEST_P(WholeSteps, FailingAnAllocationLeavesTheDocumentAsItWas)
{
    // Afresh for each attempt, since its answers differ from request to request.
    std::optional<Testing::CatalogueBackendSession> backend;
    // Replacing the session starts the backend's answers from the beginning, here for the
    // reference and again before each attempt, so that both get the same ones.
    backend.emplace();
    Fixture reference(GetParam());
    auto const referenceCommand = reference.Make();
    ASSERT_TRUE(referenceCommand);
    auto const referenceOutcome = reference.GetQueue().Execute(referenceCommand);
    auto const referenceAfter = reference.GetState();
    // Only a step that went into the history, alone or merged, can be undone. A permanent one is
    // left out as well, and for these the test ends after Execute.
    bool const undoable = (referenceOutcome == Outcome::Stacked || referenceOutcome == Outcome::Merged) &&
                          !UndoExceptions::IsPermanent(*referenceCommand);

    Fixture fixture(GetParam());
    auto const counts = fixture.GetCounts();
    Counted<DocumentCommand> command;
    Outcome outcome{};
    auto const nothing = [] {};
    auto const before = FailEachAllocation(
        "Execute", fixture,
        [&] {
            backend.emplace();
            // A new command for each k, so that no attempt runs an object which an earlier one has
            // already been through.
            command = fixture.Make();
        },
        [&] { outcome = fixture.GetQueue().Execute(command); },
        [&] {
            if (undoable)
                fixture.GetQueue().Undo();
        });
    // The last attempt ran without a failure, so its outcome and its document must match the
    // reference, however many attempts were taken back before it.
    ASSERT_EQ(outcome, referenceOutcome);
    auto const after = fixture.GetState();
    auto const unlike = after.FindDifference(referenceAfter);
    ASSERT_TRUE(unlike.empty()) << "Execute gave another document than without failures: " << unlike;
    if (!undoable)
        return;
    ASSERT_NE(fixture.GetCounts(), counts);

    // Nothing needs preparing, since the step lies ready on the undo side. An Undo that stands in
    // spite of a failure is taken back by a Redo, so that the next k has the step to undo again;
    // for Redo below it is the other way round.
    FailEachAllocation(
        "Undo", fixture, nothing, [&] { fixture.GetQueue().Undo(); }, [&] { fixture.GetQueue().Redo(); });
    auto const undone = fixture.GetState();
    auto const restored = undone.FindDifference(before);
    ASSERT_TRUE(restored.empty()) << "Undo did not bring the document back: " << restored;
    // The step has changed sides: the undo count is the one from before Execute, and one step
    // waits to be redone.
    ASSERT_EQ(fixture.GetCounts(), (Counts{counts.undo, 1}));
    FailEachAllocation(
        "Redo", fixture, nothing, [&] { fixture.GetQueue().Redo(); }, [&] { fixture.GetQueue().Undo(); });
    auto const difference = fixture.GetState().FindDifference(after);
    ASSERT_TRUE(difference.empty()) << "Redo did not bring the step back: " << difference;
    // A second Undo shows that the redone step kept what it needs to go back, which comparing the
    // document after Redo alone would not.
    fixture.GetQueue().Undo();
    ASSERT_TRUE(fixture.GetState().FindDifference(undone).empty()) << "Undo after Redo differs from the first";
}

std::vector<std::size_t> GetCatalogueIndices()
{
    std::vector<std::size_t> indices(Testing::GetCommandCatalogue().size());
    // Needs one index for each entry: a catalogue of three gives 0, 1 and 2.
    std::iota(indices.begin(), indices.end(), 0);
    return indices;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, WholeSteps, testing::ValuesIn(GetCatalogueIndices()),
                         [](testing::TestParamInfo<std::size_t> const& info) {
                             std::string name = Testing::GetCommandCatalogue()[info.param].type->GetName();
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so colons and the like are dropped. The cast is needed
                             // because isalnum is undefined for a negative char.
                             std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                             return name;
                         });

/// Edits the tree, a node and the selection, then finds that it cannot go on.
void ChangeHalfAndThrow(DocumentController& controller)
{
    auto const spread = controller.GetCurrentSpread();
    // The handle keeps the node alive between leaving its parent and being added again.
    Counted<Node> const moved = spread->GetFirstChild();
    moved->RemoveFromParent();
    // The first child comes back as the last, so the order of the children differs even though
    // none is missing.
    spread->AddChildBack(NodeChildListType::Main, moved);
    moved->SetTransform(Geometry::Transform::Translation(3, 4));
    moved->SetVisible(false);
    controller.SetSelection(Selection::CreateWithNodes({moved}));
    throw Kernel::Exception("The command cannot go on");
}

// Names the call in which a HalfDoneCommand makes its changes and throws.
enum class HalfDone
{
    Do,
    Teardown,
};

/// Stacked, and changes nothing, unless it is the step that is half done.
struct HalfDoneCommand : DocumentCommand
{
    explicit HalfDoneCommand(HalfDone step) : m_step(step) {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Half done"); }
    Kernel::ClassProperties const* GetObjectClassProperties() const override { return nullptr; }
    void Do() override { Run(HalfDone::Do); }
    void Undo() override {}
    void Redo() override {}
    void Teardown() override { Run(HalfDone::Teardown); }
    void Notify(Kernel::NotificationList& notifications) override
    {
        // One plain notification, so that a step which stands has something for the fixture's
        // listener to count.
        notifications.push_back(Kernel::MakeCounted<Kernel::Notification>());
    }

private:
    void Run(HalfDone step) const
    {
        // Do and Teardown both come through here, and only the one chosen at construction changes
        // the document. The command must know its controller by then.
        if (step == m_step)
            ChangeHalfAndThrow(*GetDocumentController());
    }

    HalfDone m_step;
};

// The queue must pass the exception on, having taken back the moved node, its transform and the
// selection. Undo and Redo then work on the step from the fixture's constructor, which shows that
// the failed one left no trace in the history.
TEST(WholeStep, ACommandThatThrowsHalfWayThroughItsDoChangesNothingAndTheNextOneWorks)
{
    Fixture fixture(0);
    auto const before = fixture.GetState();
    auto const counts = fixture.GetCounts();
    auto command = Kernel::MakeCounted<HalfDoneCommand>(HalfDone::Do);
    command->SetDocumentController(fixture.GetController());
    EXPECT_THROW(fixture.GetQueue().Execute(command), Kernel::Exception);
    EXPECT_EQ(Compare(fixture.GetState(), before), "");
    EXPECT_EQ(fixture.GetCounts(), counts);
    EXPECT_EQ(fixture.heard, 0);

    EXPECT_TRUE(fixture.GetQueue().Undo());
    EXPECT_EQ(fixture.heard, 1);
    EXPECT_TRUE(fixture.GetQueue().Redo());
    EXPECT_EQ(Compare(fixture.GetState(), before), "");
}

// The exception from Teardown does not reach the caller of Execute: the new step is stacked and
// announced once, while the changes that Teardown made are rolled back.
TEST(WholeStep, ATeardownThatThrowsHalfWayTakesBackWhatItDidAndTheStepThatDroppedItStands)
{
    Fixture fixture(0);
    auto command = Kernel::MakeCounted<HalfDoneCommand>(HalfDone::Teardown);
    command->SetDocumentController(fixture.GetController());
    ASSERT_EQ(fixture.GetQueue().Execute(command), Outcome::Stacked);
    // Do changes nothing for this command, so it is stacked and undone without trouble and then
    // waits on the redo side, where a new step drops it.
    ASSERT_TRUE(fixture.GetQueue().Undo());
    auto const before = fixture.GetState();
    auto const counts = fixture.GetCounts();
    int const heard = fixture.heard;

    // Stacking a step drops the undone one from the history, and tears it down.
    auto const moved = Selection::CreateWithNodes({fixture.GetController()->GetCurrentSpread()->GetLastChild()});
    auto const transform = Kernel::MakeCounted<TransformCommand>(Geometry::Transform::Translation(0, 7), moved);
    EXPECT_EQ(fixture.GetQueue().Execute(transform), Outcome::Stacked);
    // One step more to undo and none to redo: the failing Teardown has not kept the dropped step
    // in the history.
    EXPECT_EQ(fixture.GetCounts(), (Counts{counts.undo + 1, 0}));
    EXPECT_EQ(fixture.heard, heard + 1);
    EXPECT_TRUE(fixture.GetQueue().Undo());
    // Undoing the transform takes back only the transform. Had anything of the Teardown's changes
    // remained, it would show here.
    EXPECT_EQ(Compare(fixture.GetState(), before), "");
}

/// Knows how many of it live.
struct LivingNotification : DocumentNotification
{
    // Counts up here and down in the destructor, so living is above 0 for as long as someone still
    // holds one.
    explicit LivingNotification(Controller controller) : DocumentNotification(std::move(controller)) { ++living; }
    ~LivingNotification() override { --living; }

    static inline int living = 0;
};

/// Fails once the first of its notifications, which holds the document's controller, is made.
struct FailingNotifyCommand : HalfDoneCommand
{
    // Built on the Teardown case so that Do changes nothing, and the failure of Execute comes from
    // Notify alone.
    FailingNotifyCommand() : HalfDoneCommand(HalfDone::Teardown) {}

    void Notify(Kernel::NotificationList& notifications) override
    {
        // Added before the throw, so that the list is not empty when the step is given up.
        notifications.push_back(Kernel::MakeCounted<LivingNotification>(GetDocumentController()));
        throw Kernel::Exception("The command cannot go on");
    }
};

// A notification that the queue kept would hold the controller, and with it the document that the
// queue belongs to, so neither would ever go. The inner scope closes the fixture and lets go of
// the command before the living ones are counted.
TEST(WholeStep, AStepWhoseNotificationsFailPartWayKeepsNoneThatHoldTheDocument)
{
    {
        Fixture fixture(0);
        auto const counts = fixture.GetCounts();
        auto command = Kernel::MakeCounted<FailingNotifyCommand>();
        command->SetDocumentController(fixture.GetController());
        EXPECT_THROW(fixture.GetQueue().Execute(command), Kernel::Exception);
        EXPECT_EQ(fixture.GetCounts(), counts);
        EXPECT_EQ(fixture.heard, 0);
    }
    // Closed, the document takes its last notifications with it.
    EXPECT_EQ(LivingNotification::living, 0);
}

/// Posts news to the application, then fails unless it is told to finish.
struct PostingCommand : HalfDoneCommand
{
    explicit PostingCommand(bool finishes) : HalfDoneCommand(HalfDone::Teardown), m_finishes(finishes) {}

    void Do() override
    {
        // The news is posted before the possible throw, so a step that is taken back has news to
        // hold back too.
        CorvaneController::GetInstance().PostNotification(Kernel::MakeCounted<Kernel::Notification>());
        if (!m_finishes)
            throw Kernel::Exception("The command cannot go on");
    }

private:
    bool m_finishes;
};

// A compound step changes the guides' fill and posts news. Ending in a throw, it must leave the
// defaults of the document, of the application and of documents made later alone, and nobody hears
// the news. Ending well, it changes the defaults and is heard once.
TEST(WholeStep, AStepTakenBackLeavesTheApplicationAsItWasAndItsNewsUnheard)
{
    Fixture fixture(0);
    auto& application = CorvaneController::GetInstance();
    auto const fill = [](float red) {
        return Kernel::MakeCounted<Renderer::FillDescriptor>(Renderer::Colour{red, 0, 0});
    };
    // Gives the defaults a fill of their own before the document is made, so that there is a
    // definite earlier value to come back to.
    application.EditDocumentDefaults(
        [&](DocumentDefaults& defaults) { defaults.SetGuidesFillDescriptor(fill(0.25F)); });
    auto const controller = DocumentController::Create({0, 0, 100, 100});
    auto const before = application.GetDocumentDefaults().GetGuidesFillDescriptor();
    std::vector<bool> heardLocked;
    // Each entry stands for one piece of news and tells whether the writer lock was held when it
    // arrived, so the vector checks the number and the moment together.
    application.SetNotificationListener([&](auto const&) { heardLocked.push_back(controller->IsWriterLocked()); });

    auto const compound = Kernel::MakeCounted<CompoundCommand>();
    compound->AddCommand(Kernel::MakeCounted<Commands::SetGuidesFillCommand>(fill(1)));
    // Comes second, so that the fill is already changed when this command throws.
    compound->AddCommand(Kernel::MakeCounted<PostingCommand>(false));
    EXPECT_THROW(controller->GetQueue().Execute(compound), Kernel::Exception);
    EXPECT_EQ(controller->GetDocumentDefaults()->GetGuidesFillDescriptor(), before);
    EXPECT_EQ(application.GetDocumentDefaults().GetGuidesFillDescriptor(), before);
    EXPECT_EQ(DocumentController::Create({0, 0, 100, 100})->GetDocumentDefaults()->GetGuidesFillDescriptor(), before);
    EXPECT_TRUE(heardLocked.empty());

    // A step that stands changes them, and its news is heard once it stands, without the lock.
    auto const standing = Kernel::MakeCounted<CompoundCommand>();
    standing->AddCommand(Kernel::MakeCounted<Commands::SetGuidesFillCommand>(fill(1)));
    standing->AddCommand(Kernel::MakeCounted<PostingCommand>(true));
    EXPECT_EQ(controller->GetQueue().Execute(standing), Outcome::Stacked);
    // Exactly one entry, and it is false: the news came once, after the lock had been let go.
    EXPECT_EQ(heardLocked, std::vector<bool>{false});
    EXPECT_NE(application.GetDocumentDefaults().GetGuidesFillDescriptor(), before);
    EXPECT_EQ(application.GetDocumentDefaults().GetGuidesFillDescriptor(),
              controller->GetDocumentDefaults()->GetGuidesFillDescriptor());
    // The listener refers to locals of this test, and the application lives on after it, so it has
    // to be taken off here. The fill is cleared for the same reason, as other tests share these
    // defaults.
    application.SetNotificationListener({});
    application.EditDocumentDefaults([](DocumentDefaults& defaults) { defaults.SetGuidesFillDescriptor(nullptr); });
}

TEST(WholeStep, AResizeOfArtboardsThatFailsPartWayLeavesTheirIndexAsTheBoxesAre)
{
    using Box = Kernel::RectT<double>;
    auto const controller = DocumentController::Create({0, 0, 1000, 1000});
    auto const spread = controller->GetCurrentSpread();
    std::vector<Counted<ArtboardNode>> row;
    // Three boxes 100 wide with gaps of 20. Widening the first to 150 has to push the other two.
    for (double const left : {0, 120, 240}) {
        row.push_back(Kernel::MakeCounted<ArtboardNode>(Box{left, 0, left + 100, 80}));
        spread->AddChildBack(NodeChildListType::Main, row.back());
    }
    controller->SetSelection(Selection::CreateWithSingleObject(row[0]));
    spread->GetArtboardIndex(); // kept from before the step
    auto const undoCount = controller->GetQueue().GetUndoCount();
    for (long k = 1;; k = NextK(k)) {
        auto const command = Kernel::MakeCounted<Commands::SetArtboardPropertiesCommand>();
        command->SetDocumentController(controller.Get());
        command->SetDimensions({150, 80});
        bool failed = false;
        {
            FailingAllocation const failing(k);
            try {
                controller->GetQueue().Execute(command);
            } catch (std::bad_alloc const&) {
            }
            failed = failing.HasFailed();
        }
        // Checked after each attempt, whether it failed or not: a box that had moved without its
        // entry in the index, or the reverse, would show at once.
        for (auto const& artboard : row)
            ASSERT_EQ(spread->GetArtboardIndex().Find(artboard.Get()), artboard->GetSpreadBaseBox()) << k;
        if (!failed)
            break;
        ++failuresMade;
        // A higher count means that the step stood in spite of the failure, so it is undone for
        // the next k. After a throw the count is unchanged and there is nothing to take back.
        if (controller->GetQueue().GetUndoCount() != undoCount)
            controller->GetQueue().Undo();
    }
    // The first box grew by 50, so the third went from 240 to 290.
    EXPECT_EQ(row[2]->GetSpreadBaseBox(), (Box{290, 0, 390, 80}));
}

TEST(WholeStep, AnUndoOrRedoOfAPushThatFailsPartWayLeavesTheBoxesAndTheirIndexAsTheyWere)
{
    // Undo and Redo list the artboards that they move for the index to file later: that list may run out of memory.
    using Box = Kernel::RectT<double>;
    auto const controller = DocumentController::Create({0, 0, 4000, 1000});
    auto const spread = controller->GetCurrentSpread();
    std::vector<Counted<ArtboardNode>> row;
    for (int i = 0; i < 20; ++i) {
        row.push_back(Kernel::MakeCounted<ArtboardNode>(Box{120.0 * i, 0, 120.0 * i + 100, 80}));
        spread->AddChildBack(NodeChildListType::Main, row.back());
    }
    controller->SetSelection(Selection::CreateWithSingleObject(row[0]));
    auto const command = Kernel::MakeCounted<Commands::SetArtboardPropertiesCommand>();
    command->SetDocumentController(controller.Get());
    command->SetDimensions({150, 80});
    controller->GetQueue().Execute(command);
    // Copies the boxes in the order of the row, so that the whole row can be compared at once.
    auto const boxes = [&] {
        std::vector<Box> all;
        for (auto const& artboard : row)
            all.push_back(artboard->GetSpreadBaseBox());
        return all;
    };
    auto const pushed = boxes();
    controller->GetQueue().Undo();
    auto const unpushed = boxes();
    ASSERT_NE(pushed, unpushed);
    // The order matters: the first pass ends with the push undone, which is where the pass for
    // Redo has to start.
    for (bool const undo : {true, false}) {
        // Redo starts from the row taken back, Undo from the row pushed.
        if (undo)
            controller->GetQueue().Redo();
        spread->GetArtboardIndex(); // kept from before the step
        for (long k = 1;; k = NextK(k)) {
            // Taken anew for each k, to tell below whether the operation was rolled back or went
            // through.
            auto const before = boxes();
            bool failed = false;
            {
                FailingAllocation const failing(k);
                try {
                    undo ? controller->GetQueue().Undo() : controller->GetQueue().Redo();
                } catch (std::bad_alloc const&) {
                }
                failed = failing.HasFailed();
            }
            EXPECT_EQ(FindStructuralFault(*controller->GetDocument()), std::nullopt) << undo << ' ' << k;
            // The index must agree with the boxes both after a rollback and after a move that went
            // through.
            for (auto const& artboard : row)
                ASSERT_EQ(spread->GetArtboardIndex().Find(artboard.Get()), artboard->GetSpreadBaseBox())
                    << undo << ' ' << k;
            if (!failed)
                break;
            ++failuresMade;
            if (boxes() != before) {
                // The step met the failure and stood: it must have made the whole move.
                ASSERT_EQ(boxes(), undo ? unpushed : pushed) << undo << ' ' << k;
                // Does the opposite step with memory to spare, so that the next k starts from the
                // same row.
                undo ? controller->GetQueue().Redo() : controller->GetQueue().Undo();
            }
        }
        EXPECT_EQ(boxes(), undo ? unpushed : pushed);
    }
}

/// Reports the count of failures once the tests have run, for the long run.
class FailureReport : public testing::Environment
{
public:
    void TearDown() override { std::cout << "Allocations failed: " << failuresMade << '\n'; }
};

// Registered while globals are initialised, before the tests run. GoogleTest takes ownership of
// the environment and deletes it, so nothing here does.
[[maybe_unused]] auto* const report = testing::AddGlobalTestEnvironment(new FailureReport);

} // namespace
