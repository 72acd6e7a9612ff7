#include "fuzz/StoredDocuments.h"
#include "platform/document/DocumentStructure.h"
#include "platform/document/history/Storage.h"
#include "platform/kernel/Trace.h"
#include "tests/library/DocumentState.h"
#include "tests/library/UndoExceptions.h"
#include "tests/support/CommandCatalogueChooser.h"
#include "tests/support/MixedDocument.h"
#include "tests/support/Settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace {

using Kernel::Counted;
using Outcome = CommandQueue::Outcome;
using Testing::CommandMaker;

/// Random edits soon use a document up, so each history is short and starts with a new one.
constexpr int StepsPerHistory = 100;

#ifdef __SANITIZE_ADDRESS__
constexpr unsigned UsualSteps = 200; // each is about twenty times as slow
#else
constexpr unsigned UsualSteps = 1000;
#endif

/// Where two streams part: the byte, and the nearest three runs of four letters before it, read as the tags that
/// they may be, whose bytes come last letter first.
std::string DescribeDifference(Kernel::Bytes const& one, Kernel::Bytes const& other)
{
    auto const at = std::ranges::mismatch(one, other).in1;
    std::string text = "at byte " + std::to_string(at - one.begin()) + " of " + std::to_string(one.size()) + ", after";
    auto const isLetter = [](std::uint8_t byte) { return std::isalnum(byte) || byte == '@' || byte == '_'; };
    int found = 0;
    for (auto end = at; end - one.begin() >= 4 && found < 3; --end) {
        if (std::all_of(end - 4, end, isLetter)) {
            text += " " + std::string(std::make_reverse_iterator(end), std::make_reverse_iterator(end - 4));
            end -= 3;
            ++found;
        }
    }
    return text;
}

/// A mixed document under random steps, beside a record of the states that its history stands for. A step that finds
/// a difference throws.
class RandomHistory
{
public:
    explicit RandomHistory(unsigned seed) : m_random(seed)
    {
        Use(Testing::MakeMixedDocument());
        ChooseFavourites();
    }

    void Run()
    {
        using Step = void (RandomHistory::*)();
        std::vector<Step> steps;
        for (auto const& [weight, step] : {std::pair<int, Step>{8, &RandomHistory::DoAnyCommand},
                                           {3, &RandomHistory::DoSameClassAgain},
                                           {2, &RandomHistory::Preview},
                                           {2, &RandomHistory::UndoSome},
                                           {2, &RandomHistory::RedoSome},
                                           {1, &RandomHistory::LookElsewhere},
                                           {1, &RandomHistory::Reload}})
            steps.insert(steps.end(), weight, step);
        for (int count = 0; count < StepsPerHistory; ++count) {
            (this->*Choose().OneOf(steps))();
            RequireStructure();
        }
        if (m_saves)
            m_saves->push_back(SaveDocumentAndHistory(*m_controller));

        while (m_doneCount > 0)
            Undo();
        while (m_doneCount < m_entries.size())
            Redo();
        ClearHistory();
    }

    std::string const& GetLog() const { return m_log; }
    /// Keeps the document as saved with its history at each reload and after the last random step.
    void KeepSaves(std::vector<Kernel::Bytes>& saves) { m_saves = &saves; }

private:
    /// What one entry of the history did.
    struct Entry
    {
        DocumentState before;
        DocumentState after;
        bool selects = false;
        std::string name;
    };

    Testing::Chooser Choose() { return {*m_controller, m_random}; }
    CommandQueue& GetQueue() const { return m_controller->GetQueue(); }
    void Log(std::string const& line) { m_log += line + '\n'; }

    void Use(Counted<DocumentController> controller)
    {
        m_controller = std::move(controller);
        GetQueue().SetClock([this] { return m_now; });
    }

    static void Require(bool condition, std::string const& failure)
    {
        if (!condition)
            throw std::runtime_error(failure);
    }

    static void RequireContent(DocumentState const& actual, DocumentState const& expected)
    {
        auto const difference = actual.FindDifference(expected);
        Require(difference.empty(), difference);
        Require(actual.spread == expected.spread, "the spread is " + actual.spread + ", not " + expected.spread);
    }

    static void RequireSelection(DocumentState const& actual, DocumentState const& expected)
    {
        Require(actual.selection == expected.selection,
                "the selection is" + actual.selection + ", not" + expected.selection);
    }

    void RequireStructure() const
    {
        auto const fault = FindStructuralFault(*m_controller->GetDocument());
        Require(!fault, fault.value_or(""));
    }

    void RequireState(DocumentState const& expected) const
    {
        DocumentState const actual(*m_controller);
        RequireContent(actual, expected);
        RequireSelection(actual, expected);
    }

    /// Null when there is nothing for it to do. Some commands take the way of a macro: cloned, or stored and loaded.
    Counted<DocumentCommand> Make(CommandMaker const& maker)
    {
        m_lastMaker = &maker;
        auto const command = maker.Make(*m_controller, m_random);
        if (!command)
            return nullptr;
        if (Choose().OneIn(8))
            LookElsewhere(); // so that it meets a selection that it does not suit
        if (auto const clone = Choose().OneIn(8) ? command->Clone() : nullptr) {
            Log("clone");
            return clone;
        }
        if (Choose().OneIn(8) && !UndoExceptions::CannotBeStored(*command)) {
            Log("store");
            return LoadCommand(*m_controller, SaveCommand(*m_controller, *command));
        }
        return command;
    }

    /// A few neighbours in the catalogue, and so mostly of one family, and a few from anywhere. Drawn evenly, commands
    /// would seldom meet those that edit the same things.
    void ChooseFavourites()
    {
        auto const& catalogue = Testing::GetCommandCatalogue();
        std::size_t const first = m_random();
        for (int count = Choose().Between(2, 12); count > 0; --count)
            m_favourites.push_back(&catalogue[(first + count) % catalogue.size()]);
        for (int count = Choose().Between(0, 4); count > 0; --count)
            m_favourites.push_back(&catalogue[m_random() % catalogue.size()]);
        // Faults between two classes seldom meet in histories drawn from all of them, so a hunt may name a few.
        static std::set<std::string> const named = ReadFavourites();
        for (auto const& maker : catalogue) {
            if (named.contains(maker.type->GetName()))
                m_favourites.insert(m_favourites.end(), 6, &maker);
        }
    }

    /// CORVANE_HISTORY_FAVOURITES: class names, separated by commas.
    static std::set<std::string> ReadFavourites()
    {
        char const* const text = std::getenv("CORVANE_HISTORY_FAVOURITES");
        std::istringstream list(text ? text : "");
        std::set<std::string> names;
        for (std::string name; std::getline(list, name, ',');) {
            auto const& catalogue = Testing::GetCommandCatalogue();
            Require(std::ranges::any_of(catalogue, [&](auto const& maker) { return maker.type->GetName() == name; }),
                    "CORVANE_HISTORY_FAVOURITES names no class of the catalogue: " + name);
            names.insert(name);
        }
        return names;
    }

    CommandMaker const& ChooseMaker()
    {
        auto const& catalogue = Testing::GetCommandCatalogue();
        return Choose().Flag() ? *Choose().OneOf(m_favourites) : catalogue[m_random() % catalogue.size()];
    }

    void DoAnyCommand()
    {
        if (Choose().Flag())
            m_now += std::chrono::minutes(1); // too late to merge
        DoCommandOf(ChooseMaker());
    }

    void DoSameClassAgain() { DoCommandOf(m_lastMaker ? *m_lastMaker : ChooseMaker()); }

    void DoCommandOf(CommandMaker const& maker)
    {
        if (auto const command = Make(maker))
            Do(command, DocumentState(*m_controller), m_controller->GetSelection());
    }

    /// A refused command leaves the state as it was: before, or what it gives way to when it was refused.
    Outcome Do(Counted<DocumentCommand> const& command, DocumentState const& before,
               Counted<Selection const> oldSelection, DocumentState const* whenRefused = nullptr)
    {
        std::string const name = command->GetObjectClassProperties()->GetName();
        Log("do " + name + " on" + before.selection);
        auto const outcome = GetQueue().Execute(command);
        DocumentState const after(*m_controller);
        Entry const entry{before, after, !oldSelection->IsEqualTo(*m_controller->GetSelection()), name};
        if (outcome == Outcome::Stacked) {
            m_entries.erase(m_entries.begin() + m_doneCount++, m_entries.end());
            m_entries.push_back(entry);
        } else if (outcome == Outcome::Merged) {
            Merge(entry);
        } else if (UndoExceptions::IsPermanent(*command)) {
            ClearHistory();
        } else {
            RequireState(outcome == Outcome::Refused && whenRefused ? *whenRefused : before);
        }
        return outcome;
    }

    void Merge(Entry const& later)
    {
        Log("merged");
        Entry& entry = m_entries.back();
        auto const selection = (later.selects ? later : entry).after.selection;
        entry.after = later.after;
        entry.after.selection = selection;
        entry.selects |= later.selects;
    }

    /// As while a slider is dragged: previews of one class replace each other, and then are committed or dropped.
    void Preview()
    {
        CommandMaker const& maker = ChooseMaker();
        std::vector<Counted<DocumentCommand>> commands(Choose().Between(2, 4));
        for (auto& command : commands) {
            command = Make(maker);
            if (!command || UndoExceptions::CannotBePreviewed(*command))
                return;
        }
        auto const last = commands.back();
        commands.pop_back();

        DocumentState const before(*m_controller);
        auto const selection = m_controller->GetSelection();
        for (auto const& command : commands) {
            Log(std::string("preview ") + maker.type->GetName() + " on" + before.selection);
            command->SetPreview(true);
            GetQueue().Execute(command);
        }
        if (Choose().OneIn(3) && !ComeWhilePreviewing())
            return;
        // A refused command leaves the preview live.
        DocumentState const previewed(*m_controller);
        if (Choose().Flag() && last->ClearsPreviewCommands() &&
            Do(last, before, selection, &previewed) != Outcome::Refused)
            return;
        Log("cancel");
        GetQueue().CancelPreview();
        RequireState(before);
    }

    /// A stored command from someone else comes while the preview is live. Refused, it leaves the document and the
    /// preview as they were, and true is returned; else the preview and the history are let go.
    bool ComeWhilePreviewing()
    {
        auto const spread = m_controller->GetCurrentSpread();
        auto const selection = m_controller->GetSelection();
        auto const& maker = ChooseMaker();
        auto command = maker.Make(*m_controller, m_random);
        if (!command || UndoExceptions::CannotBeStored(*command))
            return true;
        command = LoadCommand(*m_controller, SaveCommand(*m_controller, *command));
        m_controller->SetCurrentSpread(spread);
        m_controller->SetSelection(selection);
        DocumentState const previewed(*m_controller);
        Log(std::string("while previewing, do stored ") + maker.type->GetName() + " on" + previewed.selection);
        if (GetQueue().Execute(command) == Outcome::Refused) {
            RequireState(previewed);
            return true;
        }
        GetQueue().CancelPreview();
        ClearHistory();
        return false;
    }

    void UndoSome()
    {
        for (int count = Choose().Between(1, 3); count > 0 && m_doneCount > 0; --count)
            Undo();
    }

    void RedoSome()
    {
        for (int count = Choose().Between(1, 4); count > 0 && m_doneCount < m_entries.size(); --count)
            Redo();
    }

    void Undo()
    {
        Entry const& entry = m_entries[--m_doneCount];
        Log("undo " + entry.name);
        Revisit(&CommandQueue::Undo, entry.before, entry.selects);
    }

    void Redo()
    {
        Entry const& entry = m_entries[m_doneCount++];
        Log("redo " + entry.name);
        Revisit(&CommandQueue::Redo, entry.after, entry.selects);
    }

    /// A command that selected nothing need not take back what the user has selected since.
    void Revisit(bool (CommandQueue::*step)(), DocumentState const& expected, bool selects)
    {
        auto const selection = m_controller->GetSelection();
        Require((GetQueue().*step)(), "the history has lost an entry");
        RequireStructure();
        DocumentState const actual(*m_controller);
        RequireContent(actual, expected);
        if (selects || selection != m_controller->GetSelection())
            RequireSelection(actual, expected);
    }

    void LookElsewhere()
    {
        Log("look elsewhere");
        auto chooser = Choose();
        if (chooser.Flag() && !chooser.FindNodes().empty()) {
            chooser.Select();
        } else {
            m_controller->SetSelection(nullptr);
            m_controller->SetCurrentSpread(chooser.OneOf(chooser.GetDocument().GetSpreads()));
        }
    }

    void Reload()
    {
        Log("reload");
        DocumentState const before(*m_controller);
        auto saved = SaveDocumentAndHistory(*m_controller);
        Use(OpenDocument(saved));
        // A reopened document saves the bytes that it came from.
        auto const again = SaveDocumentAndHistory(*m_controller);
        Require(again == saved, "the reopened document saves other bytes: " + DescribeDifference(saved, again));
        if (m_saves)
            m_saves->push_back(std::move(saved));
        RequireState(before);
    }

    void ClearHistory()
    {
        Log("clear the history");
        DocumentState const before(*m_controller);
        GetQueue().ClearHistory();
        RequireState(before);
        m_entries.clear();
        m_doneCount = 0;
    }

    Testing::CatalogueBackendSession m_backend;
    Testing::Random m_random;
    Counted<DocumentController> m_controller;
    std::chrono::steady_clock::time_point m_now;
    std::vector<Entry> m_entries;
    std::size_t m_doneCount = 0;
    std::vector<CommandMaker const*> m_favourites;
    CommandMaker const* m_lastMaker = nullptr;
    std::string m_log;
    std::vector<Kernel::Bytes>* m_saves = nullptr;
};

using Testing::GetSetting;

// CORVANE_HISTORY_STEPS asks for a longer run, and CORVANE_HISTORY_SEED for other histories: each takes the next seed.
// CORVANE_HISTORY_FAVOURITES names classes that every history draws often, to hunt a fault between them.
TEST(RandomHistories, EveryStateThatIsVisitedAgainEqualsItsFirstVisit)
{
    unsigned const firstSeed = GetSetting("CORVANE_HISTORY_SEED", 1);
    unsigned const steps = GetSetting("CORVANE_HISTORY_STEPS", UsualSteps);
    Kernel::TraceSession const quiet([](std::string_view) {});
    for (unsigned seed = firstSeed; (seed - firstSeed) * StepsPerHistory < steps; ++seed) {
        RandomHistory history(seed);
        try {
            history.Run();
        } catch (std::exception const& failure) {
            ADD_FAILURE() << history.GetLog() << "With CORVANE_HISTORY_SEED=" << seed << ": " << failure.what();
        }
    }
}

/// The classes of the commands in a saved history, sub-commands too.
std::set<std::string> GetStoredClasses(Kernel::Bytes const& saved)
{
    std::set<std::string> names;
    auto const controller = OpenDocument(saved);
    for (auto const& entry : controller->GetQueue().GetHistory().entries) {
        for (auto const& object : Kernel::EnumerateObjects(*entry.command)) {
            if (CachedInterfaceCast<DocumentCommand>(object))
                names.insert(object->GetObjectClassProperties()->GetName());
        }
    }
    return names;
}

// The saved documents of random histories seed the fuzzer for whole documents. CORVANE_HISTORY_SAVES names a folder
// to write them to, and CORVANE_HISTORY_SAVED says how many histories to take them from.
TEST(RandomHistories, SavedDocumentsHoldUpThroughTheirWholeHistory)
{
    constexpr unsigned firstSeed = 1'000'000; // not those of the other test
    unsigned const histories = GetSetting("CORVANE_HISTORY_SAVED", UsualSteps / StepsPerHistory / 2);
    char const* const folder = std::getenv("CORVANE_HISTORY_SAVES");
    Kernel::TraceSession const quiet([](std::string_view) {});
    std::set<std::string> classes;
    int written = 0;
    for (unsigned seed = firstSeed; seed < firstSeed + histories; ++seed) {
        std::vector<Kernel::Bytes> saves;
        RandomHistory history(seed);
        history.KeepSaves(saves);
        try {
            history.Run();
        } catch (std::exception const& failure) {
            ADD_FAILURE() << history.GetLog() << "With seed " << seed << ": " << failure.what();
        }
        for (auto const& saved : saves) {
            try {
                EXPECT_TRUE(Fuzzing::RunStoredDocument(saved)) << "a saved history does not open, seed " << seed;
            } catch (std::exception const& failure) {
                ADD_FAILURE() << "With seed " << seed << ": " << failure.what();
            }
            if (!folder)
                continue;
            classes.merge(GetStoredClasses(saved));
            std::ofstream file(std::string(folder) + "/history-" + std::to_string(++written), std::ios::binary);
            std::ranges::copy(saved, std::ostreambuf_iterator(file));
        }
    }
    if (!folder)
        return;
    std::cout << written << " documents, whose histories hold " << classes.size() << " classes. Not among them:";
    for (auto const& maker : Testing::GetCommandCatalogue()) {
        if (!classes.contains(maker.type->GetName()))
            std::cout << ' ' << maker.type->GetName();
    }
    std::cout << '\n';
}

} // namespace
