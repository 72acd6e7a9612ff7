#include "platform/kernel/Affine.h"
#include "platform/kernel/Cast.h"
#include "platform/kernel/Dispatch.h"
#include "platform/kernel/Rollback.h"
#include "platform/kernel/StoreFile.h"
#include "platform/kernel/Stream.h"
#include "platform/kernel/Trace.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <thread>
#include <unordered_set>

using namespace Kernel;

namespace {

TEST(Affine, InverseOfRegularSingularAndUndefinedMatrices)
{
    EXPECT_EQ(InverseAffineParams({2, -1, 3, -1, 1, 4}), (Affine{1, 1, -7, 1, 2, -11}));
    EXPECT_EQ(InverseAffineParams({1e-129, 0, 5, 0, 1, 6}), (Affine{0, 0, -5, 0, 0, -6}));
    EXPECT_EQ(InverseAffineParams({1e-127, 0, 0, 0, 1, 0}).yy, 1);
    EXPECT_TRUE(std::isnan(InverseAffineParams({NAN, 0, 0, 0, 1, 0}).xx));
    // The unit step is a difference of mapped points, so a huge translation swallows it.
    EXPECT_EQ(AffineTransformFromParams({2, 0, 5, 1, 1, 1e20}).unitX, (PointT<double>{2, 0}));
}

struct Left : virtual Countable
{};
struct Right : virtual Countable
{};
template <int Padding>
struct Padded : Left
{
    char padding[Padding * 8]{};
};
template <int Padding>
struct Both : Padded<Padding>, Right
{};

TEST(Cast, AgreesWithDynamicCastForMoreTypesThanItRemembers)
{
    std::vector<Counted<Left>> objects{nullptr};
    [&]<int... N>(std::integer_sequence<int, N...>)
    {
        (objects.insert(objects.end(), {MakeCounted<Both<N + 1>>(), MakeCounted<Padded<N + 1>>()}), ...);
    }
    (std::make_integer_sequence<int, 8>());

    for (int round = 0; round < 2; ++round) {
        for (Left* object : objects) {
            EXPECT_EQ(CachedInterfaceCast<Right>(object), dynamic_cast<Right*>(object));
            EXPECT_EQ(CachedInterfaceCast<Right>(object), dynamic_cast<Right*>(object));
        }
    }
}

TEST(Rollback, ARefusalIsTracedOnceByTheRollbackThatEndsIt)
{
    std::vector<std::string> traces;
    TraceSession const traced([&](std::string_view text) { traces.emplace_back(text); });
    Rollback::Refuse("outside\n");
    {
        Rollback step;
        {
            // A part that the step tries and gives up takes its refusal with it.
            Rollback tried;
            Rollback::Refuse("tried\n");
            EXPECT_TRUE(tried.IsRefused());
        }
        EXPECT_FALSE(step.IsRefused());
        {
            Rollback part;
            Rollback::Refuse("first\n");
            Rollback::Refuse("second\n");
            part.Commit();
        }
        EXPECT_TRUE(step.IsRefused());
        EXPECT_EQ(traces.size(), 2U);
        step.Undo();
        EXPECT_FALSE(step.IsRefused());
    }
    EXPECT_EQ(traces, (std::vector<std::string>{"outside\n", "tried\n", "first\n"}));
}

/// An object of a document, as far as the rollback is concerned.
struct Holder : Countable
{
    std::vector<std::string> list{"a", "b"};
    std::unordered_set<int> set{1};
    std::string name = "first";
};

TEST(Rollback, ValuesNotedWholeOrElementWiseComeBackAsTheyWere)
{
    auto const holder = MakeCounted<Holder>();
    auto const unheld = std::make_unique<Holder>(); // nobody holds it yet, so nothing of it is noted
    auto const capacity = holder->list.capacity();
    {
        Rollback step;
        Rollback::PopBack(holder.Get(), holder->list);
        Rollback::EmplaceBack(holder.Get(), holder->list, "c");
        Rollback::Assign(holder.Get(), holder->name, "second");
        // Whole again after element-wise notes, and changed directly: the notes before it must not see that.
        Rollback::Keep(holder.Get(), holder->list);
        holder->list = {"x", "y", "z", "w", "v"};
        {
            Rollback part;
            EXPECT_TRUE(Rollback::TryEmplace(holder.Get(), holder->set, 2).second);
            EXPECT_FALSE(Rollback::TryEmplace(holder.Get(), holder->set, 1).second);
            Rollback::EmplaceBack(holder.Get(), holder->list, "u");
            Rollback::Assign(holder.Get(), holder->name, "third");
            part.Commit();
        }
        Rollback::PopBack(holder.Get(), holder->list);
        Rollback::PopBack(holder.Get(), holder->list);
        Rollback::Assign(unheld.get(), unheld->name, "changed");
        EXPECT_EQ(holder->list.size(), 4U);
    }
    EXPECT_EQ(holder->list, (std::vector<std::string>{"a", "b"}));
    EXPECT_GE(holder->list.capacity(), capacity);
    EXPECT_EQ(holder->set, (std::unordered_set<int>{1}));
    EXPECT_EQ(holder->name, "first");
    EXPECT_EQ(unheld->name, "changed");

    // Many notes fill several blocks; all of them stand when committed.
    {
        Rollback step;
        for (int i = 0; i < 100'000; ++i)
            Rollback::EmplaceBack(holder.Get(), holder->list, std::to_string(i));
        step.Commit();
    }
    EXPECT_EQ(holder->list.size(), 100'002U);
}

// A walk over a selection's objects notes them holding the selection, which holds them, in place of each: the object's
// count is left alone, and the object still outlives every note of it, whoever lets go of the keeper meanwhile.
TEST(Rollback, NotesOfAKeptObjectHoldItsKeeperWhichKeepsItAliveUntilTheyAreLetGo)
{
    struct Kept : Holder
    {
        explicit Kept(std::vector<std::string>& last) : last(last) {}
        ~Kept() override { last.push_back(name); }
        std::vector<std::string>& last;
    };
    struct Keeper : Countable
    {
        Counted<Kept> object;
    };
    std::vector<std::string> last;
    auto keeper = MakeCounted<Keeper>();
    keeper->object = MakeCounted<Kept>(last);
    auto* const object = keeper->object.Get();
    auto const other = MakeCounted<Holder>();
    {
        Rollback step;
        {
            Rollback::KeptBy kept(keeper.Get());
            kept.Keep(object);
            Rollback::Assign(object, object->name, "second");
            EXPECT_TRUE(keeper->object.IsUnique());
            EXPECT_FALSE(keeper.IsUnique());
            Rollback::Assign(other.Get(), other->name, "second");
            EXPECT_FALSE(other.IsUnique());
            {
                Rollback part; // its own notes hold what they note
                Rollback::Assign(object, object->name, "third");
                EXPECT_FALSE(keeper->object.IsUnique());
                part.Commit();
            }
        }
        Rollback::Assign(object, object->name, "fourth"); // after the scope: the object itself
        keeper = nullptr;
        EXPECT_TRUE(last.empty());
    }
    // Played back onto the living object, the last note first, and then let go with its keeper.
    EXPECT_EQ(last, (std::vector<std::string>{"first"}));
    EXPECT_EQ(other->name, "first");

    // A keeper that nobody holds yet would die with the rollback's hold: the object holds itself.
    Keeper unheld;
    unheld.object = MakeCounted<Kept>(last);
    {
        Rollback step;
        Rollback::KeptBy kept(&unheld);
        kept.Keep(unheld.object.Get());
        Rollback::Assign(unheld.object.Get(), unheld.object->name, "second");
        EXPECT_FALSE(unheld.object.IsUnique());
        step.Commit();
    }
    EXPECT_TRUE(unheld.object.IsUnique());
    EXPECT_EQ(unheld.object->name, "second");
}

// A list of handles shifts its elements as pointers when one is inserted or erased: on random edits, some of them
// taken back, it must hold what the standard list's own insert and erase give, and no handle may be counted twice or
// lost, which the objects' lives show.
TEST(Rollback, AListOfHandlesEditedElementWiseMatchesTheStandardListsEdits)
{
    struct Item : Countable
    {
        explicit Item(int& alive) : alive(alive) { ++alive; }
        ~Item() override { --alive; }
        int& alive;
    };
    struct Owner : Countable
    {
        std::vector<Counted<Item>> list;
    };
    int alive = 0;
    {
        auto const owner = MakeCounted<Owner>();
        auto& list = owner->list;
        std::vector<Counted<Item>> expected;
        std::mt19937 random(17);
        auto const place = [&](std::size_t size) {
            return std::uniform_int_distribution<std::size_t>(0, size)(random);
        };
        for (int round = 0; round < 300; ++round) {
            auto const before = list;
            auto edited = expected;
            bool const kept = random() % 3 != 0;
            {
                Rollback step;
                for (auto edits = random() % 6; edits > 0; --edits) {
                    if (edited.empty() || random() % 2) {
                        auto const at = place(edited.size());
                        Counted<Item> const* inserted = nullptr;
                        if (!edited.empty() && random() % 4 == 0) {
                            // One of the list's own elements, which the insert must copy before it shifts.
                            auto const from = place(edited.size() - 1);
                            edited.insert(edited.begin() + static_cast<std::ptrdiff_t>(at), edited[from]);
                            inserted = &Rollback::Insert(owner.Get(), list, at, list[from]);
                        } else {
                            auto item = MakeCounted<Item>(alive);
                            edited.insert(edited.begin() + static_cast<std::ptrdiff_t>(at), item);
                            inserted = &Rollback::Insert(owner.Get(), list, at, std::move(item));
                        }
                        EXPECT_EQ(inserted, &list[at]);
                    } else {
                        auto const at = place(edited.size() - 1);
                        edited.erase(edited.begin() + static_cast<std::ptrdiff_t>(at));
                        Rollback::Erase(owner.Get(), list, at);
                    }
                    ASSERT_EQ(list, edited);
                }
                if (kept)
                    step.Commit();
            }
            if (kept)
                expected = edited;
            edited.clear();
            ASSERT_EQ(list, kept ? expected : before) << round;
            // Each item is held once by each of the two lists and by `before`, and by nothing else.
            std::unordered_set<Item const*> held(expected.begin(), expected.end());
            held.insert(before.begin(), before.end());
            EXPECT_EQ(alive, static_cast<int>(held.size()));
        }
        // Edits that note nothing: no rollback open.
        while (!list.empty()) {
            auto const at = list.size() / 2;
            Rollback::Erase(owner.Get(), list, at);
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
            ASSERT_EQ(list, expected);
        }
        expected.clear();
        EXPECT_EQ(alive, 0);
        Rollback::Insert(owner.Get(), list, 0, MakeCounted<Item>(alive));
        Rollback::Insert(owner.Get(), list, 0, list[0]);
        EXPECT_EQ(list[0], list[1]);
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
}

// Values of one key keep the order in which they were added; taken back, they come back to their places among the
// others, whichever of them were erased.
TEST(Rollback, ErasedValuesOfOneKeyComeBackInTheirOrder)
{
    struct Tags : Countable
    {
        std::multimap<std::string, std::string> values{{"alt", "one"}, {"alt", "two"}, {"alt", "three"}, {"b", "x"}};
    };
    auto const tags = MakeCounted<Tags>();
    auto const before = tags->values;
    for (auto const& erase : {std::vector<int>{0, 1, 2}, {1}, {0, 2}, {2, 0}}) {
        {
            Rollback step;
            for (auto const rank : erase) {
                auto const& value = std::next(before.begin(), rank)->second;
                auto const found =
                    std::ranges::find_if(tags->values, [&](auto const& entry) { return entry.second == value; });
                Rollback::Extract(tags.Get(), tags->values, found);
            }
            Rollback::Emplace(tags.Get(), tags->values, std::pair<std::string, std::string>("alt", "new"));
        }
        EXPECT_EQ(tags->values, before);
    }
}

TEST(Rollback, ActionsForAStepThatStandsRunOnceItStandsAndNotWhenItIsTakenBack)
{
    std::vector<std::string> traces;
    TraceSession const traced([&](std::string_view text) { traces.emplace_back(text); });
    std::string ran;
    {
        Rollback step;
        Rollback::WhenStands([&] { ran += "a"; });
        {
            Rollback tried;
            Rollback::WhenStands([&] { ran += "b"; });
        }
        {
            Rollback part;
            Rollback::WhenStands([&] { throw std::logic_error("late"); });
            Rollback::WhenStands([&] { ran += "c"; });
            part.Commit();
        }
        EXPECT_EQ(ran, "");
        step.Commit();
    }
    EXPECT_EQ(ran, "ac");
    ASSERT_EQ(traces.size(), 1U);
    EXPECT_NE(traces[0].find("std::logic_error: late"), std::string::npos) << traces[0];
    {
        Rollback step;
        Rollback::WhenStands([&] { ran += "d"; });
    }
    Rollback::WhenStands([&] { ran += "e"; }); // none open
    EXPECT_EQ(ran, "ace");
}

TEST(String, MalformedUtf8BecomesReplacementCharacters)
{
    std::u32string const text = U"a\u00E9\u20AC\U0001F600";
    EXPECT_EQ(ToUtf8(text), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(ToUtf32(ToUtf8(text)), text);
    for (String const malformed : {"\x80", "\xC0\x80", "\xED\xA0\x80", "\xE2\x82", "\xF4\x90\x80\x80", "\xFF"})
        EXPECT_EQ(ToUtf32(malformed + "z"), U"\uFFFDz");
}

namespace fs = std::filesystem;

fs::path NewFolder()
{
    auto const folder = fs::temp_directory_path() / ("corvane-files-" + std::to_string(std::random_device()()));
    fs::create_directories(folder);
    return folder;
}

std::string Contents(fs::path const& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

/// What else than the path the folder holds: a write leaves no temporary behind.
std::size_t CountOthers(fs::path const& path)
{
    return static_cast<std::size_t>(std::ranges::count_if(fs::directory_iterator(path.parent_path()),
                                                          [&](auto& entry) { return entry.path() != path; }));
}

TEST(File, ReplacesOnlyARegularFileAndSaysWhyItCannot)
{
    auto const folder = NewFolder();
    auto const fifo = folder / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    auto const kept = folder / "kept";
    std::ofstream(kept) << "old";
    auto const link = folder / "link";
    fs::create_symlink(kept, link);
    fs::create_symlink("/dev/stdout", folder / "stdout");
    fs::create_directory(folder / "folder");
    struct Case
    {
        fs::path path;
        std::string problem;
    };
    for (auto const& [path, problem] :
         {Case{"/dev/full", "not a regular file"}, Case{fifo, "not a regular file"},
          Case{link, "a symbolic link, not a regular file"},
          Case{folder / "stdout", "a symbolic link, not a regular file"}, Case{folder / "folder", "not a regular file"},
          Case{folder / "no" / "such", "No such file or directory"}}) {
        File file;
        EXPECT_FALSE(file.Open(path.string())) << path;
        EXPECT_EQ(file.GetProblem(), problem) << path;
        EXPECT_FALSE(file.Close());
        // The store of files kept for later runs too.
        EXPECT_EQ(StoreFile::WriteReplacing(path, AsBytes("new")), problem) << path;
    }
    EXPECT_EQ(Contents(kept), "old");
    EXPECT_EQ(CountOthers(kept), 4U);
    EXPECT_EQ(fs::symlink_status(fifo).type(), fs::file_type::fifo);
    EXPECT_EQ(fs::symlink_status(link).type(), fs::file_type::symlink);

    // A file is replaced whole, with its permissions; until Close it stays as it was, and without Close it stays.
    fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write);
    for (bool const closed : {false, true}) {
        File file;
        ASSERT_TRUE(file.Open(kept.string()));
        EXPECT_EQ(file.Write(AsBytes("new")), 3U);
        EXPECT_EQ(Contents(kept), "old");
        if (closed) {
            EXPECT_TRUE(file.Close()) << file.GetProblem();
        }
    }
    EXPECT_EQ(Contents(kept), "new");
    EXPECT_EQ(fs::status(kept).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(CountOthers(kept), 4U);
    EXPECT_FALSE(File::ReadAll("/dev/zero"));
    fs::remove_all(folder);
}

/// Writes the text over the path with File: empty, or what stopped it.
std::string WriteFile(fs::path const& path, std::string_view text)
{
    File file;
    if (!file.Open(path.string()))
        return file.GetProblem();
    file.Write(AsBytes(text));
    return file.Close() ? "" : file.GetProblem();
}

constexpr uid_t OtherUser = 65534;
constexpr uid_t ThirdUser = 65533;
constexpr gid_t SharedGroup = 4242;

/// A user who is not root, with a group of their own, those others that they are in, and a umask.
struct Person
{
    uid_t user = OtherUser;
    std::vector<gid_t> groups;
    mode_t mask = 022;
};

/// Makes this process, a child of root's, that person; it ends where that fails.
void Become(Person const& person)
{
    if (setgroups(person.groups.size(), person.groups.data()) != 0 || setgid(person.user) != 0 ||
        setuid(person.user) != 0)
        _exit(100);
    umask(person.mask);
}

/// Runs the check in a child process as another user, where this process is root; its exit code, 0 when it held.
int RunAsOtherUser(std::function<int()> const& check, Person const& person = {})
{
    auto const child = fork();
    if (child == 0) {
        Become(person);
        _exit(check());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

mode_t ModeOf(fs::path const& path)
{
    struct stat status
    {};
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

uid_t OwnerOf(fs::path const& path)
{
    struct stat status
    {};
    return stat(path.c_str(), &status) == 0 ? status.st_uid : static_cast<uid_t>(-1);
}

gid_t GroupOf(fs::path const& path)
{
    struct stat status
    {};
    return stat(path.c_str(), &status) == 0 ? status.st_gid : static_cast<gid_t>(-1);
}

/// A replaced file keeps its permissions only where it was the writer's own: else its owner could rewrite the
/// writer's output, and a set-ID bit of another group would run it as the writer's. A file that the writer may not
/// write is refused, as the system refuses it.
TEST(File, AReplacedFileKeepsItsPermissionsOnlyWhereItWasTheWritersOwn)
{
    auto const folder = NewFolder();
    auto const path = folder / "out.png";
    auto const previousMask = umask(022);
    std::ofstream(path) << "old";
    ASSERT_EQ(chmod(path.c_str(), 06755), 0);
    EXPECT_EQ(WriteFile(path, "new"), "");
    EXPECT_EQ(ModeOf(path), 06755U);
    if (geteuid() != 0) {
        umask(previousMask);
        fs::remove_all(folder);
        GTEST_SKIP() << "another user's files need root";
    }
    // A folder that anyone may write, as a shared one is.
    ASSERT_EQ(chmod(folder.c_str(), 01777), 0);
    struct Case
    {
        uid_t owner;
        gid_t group;
        mode_t old, written;
    };
    // Another's file gives those of a new file, for no more users than the old one: the new file's group, which is
    // root's, counts as the old one's other users unless the old file was root's group's too.
    for (auto const& [owner, group, old, written] :
         {Case{OtherUser, OtherUser, 0666, 0644}, Case{OtherUser, OtherUser, 06755, 0644},
          Case{OtherUser, OtherUser, 0600, 0600}, Case{OtherUser, OtherUser, 0400, 0600},
          Case{OtherUser, OtherUser, 0640, 0600}, Case{OtherUser, 0, 0600, 0600}, Case{OtherUser, 0, 0660, 0640},
          Case{OtherUser, 0, 0604, 0604}, Case{0, OtherUser, 06775, 06775}, Case{0, 0, 0444, 0444}}) {
        SCOPED_TRACE(std::to_string(owner) + ":" + std::to_string(group) + " " + std::to_string(old));
        fs::remove(path);
        std::ofstream(path) << "old";
        ASSERT_EQ(chown(path.c_str(), owner, group), 0);
        ASSERT_EQ(chmod(path.c_str(), old), 0);
        ASSERT_EQ(WriteFile(path, "new"), "");
        EXPECT_EQ(ModeOf(path), written);
        EXPECT_EQ(OwnerOf(path), 0U);
        // Root's own file keeps its group, and with it the group's rights; another's gets root's group.
        EXPECT_EQ(GroupOf(path), owner == 0 ? group : 0U);
        EXPECT_EQ(Contents(path), "new");
    }
    // The other user cannot rewrite what root wrote over their file, nor read it where they could not read the old
    // one, and their own writes follow the same rule.
    EXPECT_EQ(RunAsOtherUser([&] { return WriteFile(path, "theirs") == std::strerror(EACCES) ? 0 : 1; }), 0);
    ASSERT_EQ(chown(path.c_str(), OtherUser, OtherUser), 0);
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    ASSERT_EQ(WriteFile(path, "new"), "");
    EXPECT_EQ(RunAsOtherUser([&] { return open(path.c_str(), O_RDONLY | O_CLOEXEC) < 0 && errno == EACCES ? 0 : 1; }),
              0);
    EXPECT_EQ(Contents(path), "new");
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    std::ofstream(folder / "shared") << "root's";
    ASSERT_EQ(chmod((folder / "shared").c_str(), 0666), 0);
    EXPECT_EQ(RunAsOtherUser([&] {
                  auto const own = folder / "own";
                  std::ofstream(own) << "old";
                  if (chmod(own.c_str(), 0600) != 0 || !WriteFile(own, "new").empty() || ModeOf(own) != 0600)
                      return 1;
                  // Another's file that anyone may write: the output is this user's, with a new file's permissions.
                  auto const shared = folder / "shared";
                  if (!WriteFile(shared, "new").empty() || OwnerOf(shared) != OtherUser || ModeOf(shared) != 0644)
                      return 2;
                  // What its owner made read-only is not replaced, as cp would not.
                  if (chmod(own.c_str(), 0444) != 0 || WriteFile(own, "newer") != std::strerror(EACCES) ||
                      Contents(own) != "new" || ModeOf(own) != 0444)
                      return 3;
                  // Its set-ID bits stay, though a write by a user who is not root clears them.
                  for (mode_t const mode : {04755, 02755, 06700}) {
                      if (chmod(own.c_str(), mode) != 0 || !WriteFile(own, "set").empty() || ModeOf(own) != mode)
                          return 4;
                  }
                  return 0;
              }),
              0);
    // The user's own file of a group that they are not in: that group loses its rights rather than passing them to the
    // user's own group.
    auto const own = folder / "own";
    ASSERT_EQ(chown(own.c_str(), OtherUser, 100), 0);
    ASSERT_EQ(chmod(own.c_str(), 02770), 0);
    EXPECT_EQ(RunAsOtherUser([&] { return WriteFile(own, "grouped").empty() ? 0 : 1; }), 0);
    EXPECT_EQ(Contents(own), "grouped");
    EXPECT_EQ(GroupOf(own), OtherUser);
    EXPECT_EQ(ModeOf(own), 0700U);
    umask(previousMask);
    fs::remove_all(folder);
}

/// A member of a shared group who replaces another member's file in the group's folder gives it no more users than it
/// had: the group keeps what it had, under the writer's umask, and others get nothing that they lacked.
TEST(File, AMemberReplacingAnothersFileInAGroupsFolderOpensItToNoOneElse)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "other users need root";
    auto const folder = NewFolder();
    // Not sticky, so that members may replace each other's files.
    ASSERT_EQ(chown(folder.c_str(), 0, SharedGroup), 0);
    ASSERT_EQ(chmod(folder.c_str(), 02775), 0);
    auto const path = folder / "doc";
    Person const writer{OtherUser, {SharedGroup}, 002};
    Person const owner{ThirdUser, {SharedGroup}, 002};
    struct Case
    {
        mode_t old, written;
    };
    for (auto const& [old, written] : {Case{0660, 0660}, Case{0664, 0664}, Case{0666, 0664}, Case{0620, 0620}}) {
        SCOPED_TRACE(std::to_string(old));
        fs::remove(path);
        std::ofstream(path) << "old";
        ASSERT_EQ(chown(path.c_str(), ThirdUser, SharedGroup), 0);
        ASSERT_EQ(chmod(path.c_str(), old), 0);
        ASSERT_EQ(RunAsOtherUser([&] { return WriteFile(path, "new").empty() ? 0 : 1; }, writer), 0);
        EXPECT_EQ(Contents(path), "new");
        EXPECT_EQ(OwnerOf(path), OtherUser);
        EXPECT_EQ(GroupOf(path), SharedGroup);
        EXPECT_EQ(ModeOf(path), written);
    }
    // The old owner writes it still, through the group.
    EXPECT_EQ(RunAsOtherUser([&] { return WriteFile(path, "owner's").empty() ? 0 : 1; }, owner), 0);
    EXPECT_EQ(Contents(path), "owner's");
    fs::remove_all(folder);
}

/// While the writer saves the file again and again, the watcher opens every new file in its folder the moment that it
/// appears, with the flags, and writes into what it opened for writing: how many it opened, or -1 when a save failed.
int OpenedWhileSaving(fs::path const& path, int saves, Person const& writer, Person const& watcher, int flags)
{
    std::array<int, 2> ready{}, opened{};
    if (pipe(ready.data()) != 0 || pipe(opened.data()) != 0)
        return -1;
    auto const watching = fork();
    if (watching == 0) {
        Become(watcher);
        int const notes = inotify_init1(IN_CLOEXEC);
        if (notes < 0 || inotify_add_watch(notes, path.parent_path().c_str(), IN_CREATE) < 0)
            _exit(1);
        char go = 0;
        if (write(ready[1], &go, 1) != 1)
            _exit(2);
        alignas(inotify_event) std::array<char, 4096> events{};
        for (ssize_t count; (count = read(notes, events.data(), events.size())) > 0;) {
            for (char const* at = events.data(); at < events.data() + count;) {
                auto const* const event = reinterpret_cast<inotify_event const*>(at);
                at += sizeof(inotify_event) + event->len;
                int const file = event->len == 0 ? -1
                                                 : open((path.parent_path() / event->name).c_str(),
                                                        flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
                if (file < 0)
                    continue;
                if ((flags & O_ACCMODE) != O_RDONLY && write(file, "theirs", 6) != 6)
                    _exit(3);
                close(file);
                if (write(opened[1], &go, 1) != 1)
                    _exit(4);
            }
        }
        _exit(0);
    }
    close(ready[1]);
    close(opened[1]);
    char go = 0;
    int saved = -1;
    if (read(ready[0], &go, 1) == 1) {
        saved = RunAsOtherUser(
            [&] {
                for (int save = 0; save < saves; ++save) {
                    if (!WriteFile(path, "new").empty() || Contents(path) != "new")
                        return 1;
                }
                return 0;
            },
            writer);
    }
    kill(watching, SIGKILL);
    waitpid(watching, nullptr, 0);
    int count = 0;
    while (read(opened[0], &go, 1) == 1)
        ++count;
    close(ready[0]);
    close(opened[0]);
    return saved == 0 ? count : -1;
}

/// The new file is the writer's alone while its bytes are written: another user who opens it the moment that it appears
/// can neither read a file that they may not read nor write one that they may not write.
TEST(File, AnotherUserCannotOpenTheNewFileWhileItIsWritten)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "other users need root";
    struct Case
    {
        char const* what;
        uid_t folderOwner;
        gid_t folderGroup;
        mode_t folderMode, fileMode;
        Person writer, watcher;
        int flags, saves;
    };
    for (auto const& [what, folderOwner, folderGroup, folderMode, fileMode, writer, watcher, flags, saves] :
         {Case{"a private file", OtherUser, OtherUser, 0755, 0600, {OtherUser}, {ThirdUser}, O_RDONLY, 2000},
          Case{"a file that the group may only read in its folder",
               0,
               SharedGroup,
               03775,
               0640,
               {OtherUser, {SharedGroup}, 002},
               {ThirdUser, {SharedGroup}, 002},
               O_WRONLY,
               300}}) {
        SCOPED_TRACE(what);
        auto const folder = NewFolder();
        ASSERT_EQ(chown(folder.c_str(), folderOwner, folderGroup), 0);
        ASSERT_EQ(chmod(folder.c_str(), folderMode), 0);
        auto const path = folder / "doc";
        std::ofstream(path) << "old";
        ASSERT_EQ(chown(path.c_str(), OtherUser, folderGroup), 0);
        ASSERT_EQ(chmod(path.c_str(), fileMode), 0);
        EXPECT_EQ(OpenedWhileSaving(path, saves, writer, watcher, flags), 0);
        EXPECT_EQ(Contents(path), "new");
        EXPECT_EQ(ModeOf(path), fileMode);
        fs::remove_all(folder);
    }
}

/// Another user who puts links at the names that the writer's temporaries would have, as far as they can be foreseen,
/// stops no save in a folder that everyone shares, and nothing is written where they lead.
TEST(File, AnotherUserCannotStopASaveByTakingTheNewFilesName)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "other users need root";
    auto const folder = NewFolder();
    ASSERT_EQ(chmod(folder.c_str(), 01777), 0);
    auto const path = folder / "doc";
    auto const lead = folder / "elsewhere";
    std::array<int, 2> planted{};
    ASSERT_EQ(pipe(planted.data()), 0);
    auto const writer = fork();
    if (writer == 0) {
        Become({});
        char go = 0;
        if (read(planted[0], &go, 1) != 1)
            _exit(100);
        int failed = 0;
        for (int save = 0; save < 20; ++save)
            failed += WriteFile(path, "new").empty() ? 0 : 1;
        _exit(failed);
    }
    close(planted[0]);
    EXPECT_EQ(RunAsOtherUser(
                  [&] {
                      for (int counter = 0; counter < 20000; ++counter) {
                          auto const name = "doc." + std::to_string(writer) + "." + std::to_string(counter) + ".part";
                          if (symlink(lead.c_str(), (folder / name).c_str()) != 0)
                              return 1;
                      }
                      return 0;
                  },
                  {ThirdUser}),
              0);
    char go = 0;
    EXPECT_EQ(write(planted[1], &go, 1), 1);
    close(planted[1]);
    int status = 0;
    waitpid(writer, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Contents(path), "new");
    EXPECT_FALSE(fs::exists(lead));
    fs::remove_all(folder);
}

/// The writer, a child process that is not root where this one is, opens the path and writes it, then waits while this
/// process puts something there, and closes: empty, or what stopped the close.
std::string CloseAfter(fs::path const& path, std::function<void()> const& meanwhile)
{
    std::array<int, 2> opened{}, placed{}, closed{};
    if (pipe(opened.data()) != 0 || pipe(placed.data()) != 0 || pipe(closed.data()) != 0)
        return "no pipe";
    auto const writer = fork();
    if (writer == 0) {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(OtherUser) != 0 || setuid(OtherUser) != 0))
            _exit(100);
        File file;
        std::string problem = file.Open(path.string()) ? "" : "Open: " + file.GetProblem();
        file.Write(AsBytes("new"));
        char go = 0;
        if (write(opened[1], &go, 1) != 1 || read(placed[0], &go, 1) != 1)
            _exit(101);
        if (problem.empty() && !file.Close())
            problem = file.GetProblem();
        _exit(write(closed[1], problem.data(), problem.size()) == static_cast<ssize_t>(problem.size()) ? 0 : 102);
    }
    for (int const end : {opened[1], placed[0], closed[1]})
        close(end);
    char go = 0;
    std::string problem;
    if (read(opened[0], &go, 1) == 1) {
        meanwhile();
        if (write(placed[1], &go, 1) == 1) {
            std::array<char, 256> buffer{};
            for (ssize_t count; (count = read(closed[0], buffer.data(), buffer.size())) > 0;)
                problem.append(buffer.data(), static_cast<std::size_t>(count));
        }
    }
    for (int const end : {opened[0], placed[1], closed[0]})
        close(end);
    int status = 0;
    waitpid(writer, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? problem : "the writer failed: " + std::to_string(status);
}

/// What another process puts at the path while the file is written is refused at the close as the open would have
/// refused it, and kept: a link, a FIFO, a file made read-only, and another's file in a folder that anyone may write.
TEST(File, RefusesAtTheCloseWhatOpenWouldRefuseAndKeepsIt)
{
    auto const folder = NewFolder();
    auto const path = folder / "out";
    bool const root = geteuid() == 0;
    auto const ownedByWriter = [&](fs::path const& made) {
        if (root) {
            ASSERT_EQ(lchown(made.c_str(), OtherUser, OtherUser), 0);
        }
    };
    ASSERT_EQ(chmod(folder.c_str(), 01777), 0);
    std::ofstream(folder / "aside") << "aside";
    ownedByWriter(folder / "aside");
    struct Case
    {
        char const* what;
        std::function<void()> place;
        std::string problem;
        fs::file_type kept;
    };
    std::vector<Case> cases{
        {"nothing", [] {}, "", fs::file_type::regular},
        {"a symbolic link", [&] { fs::create_symlink(folder / "aside", path); }, "a symbolic link, not a regular file",
         fs::file_type::symlink},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0666), 0); }, "not a regular file", fs::file_type::fifo},
        {"a file made read-only",
         [&] {
             std::ofstream(path) << "old";
             ownedByWriter(path);
             ASSERT_EQ(chmod(path.c_str(), 0444), 0);
         },
         std::strerror(EACCES), fs::file_type::regular},
    };
    if (root) {
        cases.push_back({"another's file that anyone may write",
                         [&] {
                             std::ofstream(path) << "old";
                             ASSERT_EQ(chmod(path.c_str(), 0666), 0);
                         },
                         std::strerror(EPERM), fs::file_type::regular});
    }
    for (auto const& [what, place, problem, kept] : cases) {
        SCOPED_TRACE(what);
        fs::remove(path);
        EXPECT_EQ(CloseAfter(path, place), problem);
        EXPECT_EQ(fs::symlink_status(path).type(), kept);
        if (kept == fs::file_type::regular) {
            EXPECT_EQ(Contents(path), problem.empty() ? "new" : "old");
        }
        EXPECT_EQ(Contents(folder / "aside"), "aside");
        EXPECT_EQ(CountOthers(path), 1U);
    }
    // Refused at the open too, before any work: renaming over another's file there needs the writer to own it or the
    // folder, whatever its permissions.
    if (root) {
        EXPECT_EQ(RunAsOtherUser([&] { return WriteFile(path, "theirs") == std::strerror(EPERM) ? 0 : 1; }), 0);
        EXPECT_EQ(Contents(path), "old");
    }
    fs::remove_all(folder);
}

/// Another process that keeps swapping a FIFO and a file at the path while files are written over it: whatever moment
/// the swap falls on, the FIFO is never replaced.
TEST(File, AFifoSwappedInAndOutWhileFilesAreWrittenIsNeverReplaced)
{
    auto const folder = NewFolder();
    auto const path = folder / "out";
    auto const spare = folder / "spare";
    std::ofstream(path) << "old";
    ASSERT_EQ(mkfifo(spare.c_str(), 0666), 0);
    auto const swapper = fork();
    if (swapper == 0) {
        for (;;)
            renameat2(AT_FDCWD, spare.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE);
    }
    int written = 0;
    int refused = 0;
    for (int round = 0; round < 2000; ++round) {
        auto const problem = WriteFile(path, "new");
        ++(problem.empty() ? written : refused);
    }
    kill(swapper, SIGKILL);
    waitpid(swapper, nullptr, 0);
    std::size_t fifos = 0;
    for (auto const& entry : fs::directory_iterator(folder))
        fifos += entry.symlink_status().type() == fs::file_type::fifo ? 1 : 0;
    EXPECT_EQ(fifos, 1U);
    EXPECT_GT(written + refused, 0);
    fs::remove_all(folder);
}

/// The temporary beside a name that the file system only just takes must fit too, and stays one that a later process
/// finds when its writer is gone.
TEST(File, ANameAsLongAsTheFileSystemTakesIsWritten)
{
    auto const folder = NewFolder();
    for (std::string const& name : {std::string(250, 'n'), std::string(255, 'n'),
                                    std::string(120, 'n') + "\xC3\xA9" + std::string(120, 'n') + ".png"}) {
        SCOPED_TRACE(name.size());
        auto const path = folder / name;
        File file;
        ASSERT_TRUE(file.Open(path.string())) << file.GetProblem();
        file.Write(AsBytes("new"));
        ASSERT_TRUE(file.Close()) << file.GetProblem();
        EXPECT_EQ(Contents(path), "new");
        EXPECT_EQ(StoreFile::WriteReplacing(path, AsBytes("newer")), "");
        EXPECT_EQ(Contents(path), "newer");
        EXPECT_EQ(CountOthers(path), 0U);
        auto const temporary = StoreFile::GetTemporaryPath(path);
        EXPECT_LE(temporary.filename().string().size(), 255U);
        EXPECT_EQ(temporary.parent_path(), path.parent_path());
        fs::remove(path);
    }
    // One left by a process that has ended, found by the number of its writer.
    pid_t const writer = fork();
    if (writer == 0) {
        std::ofstream(StoreFile::GetTemporaryPath(folder / std::string(250, 'n'))) << "part";
        _exit(0);
    }
    waitpid(writer, nullptr, 0);
    ASSERT_EQ(std::ranges::distance(fs::directory_iterator(folder)), 1);
    StoreFile::RemoveStaleTemporaries(folder);
    EXPECT_EQ(std::ranges::distance(fs::directory_iterator(folder)), 0);
    fs::remove_all(folder);
}

/// Under a limit on the size of files, which the process does not die of, a write fails with the system's reason and
/// the old file stays whole.
TEST(File, AWriteThatFailsLeavesTheOldFile)
{
    auto const folder = NewFolder();
    auto const path = folder / "out";
    std::string const old(86000, 'o');
    std::ofstream(path) << old;
    pid_t const child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit const limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        File file;
        if (!file.Open(path.string()))
            _exit(2);
        file.Write(AsBytes(std::string(100000, 'n')));
        _exit(file.Close() ? 3 : file.GetProblem() == "File too large" ? 0 : 4);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Contents(path), old);
    EXPECT_EQ(CountOthers(path), 0U);
    fs::remove_all(folder);
}

/// Runs the work in a child of its own, with its exit status as the result, and kills it after the time: -1.
int InAChild(std::chrono::seconds time, std::function<int()> const& work)
{
    pid_t const child = fork();
    if (child == 0)
        _exit(work());
    auto const deadline = std::chrono::steady_clock::now() + time;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

/// Another process puts a FIFO without a writer and a regular file in turn where the path is.
pid_t SwapWithAFifo(fs::path const& path)
{
    pid_t const swapper = fork();
    if (swapper != 0)
        return swapper;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    auto const fifo = path.string() + ".fifo";
    auto const regular = path.string() + ".regular";
    while (true) {
        mkfifo(fifo.c_str(), 0644);
        rename(fifo.c_str(), path.c_str());
        std::ofstream(regular) << "bytes";
        rename(regular.c_str(), path.c_str());
    }
}

TEST(File, APathSwappedWithAFifoIsReadOrRefusedWithoutWaiting)
{
    auto const folder = NewFolder();
    auto const path = folder / "data";
    std::ofstream(path) << "bytes";
    pid_t const swapper = SwapWithAFifo(path);
    int const read = InAChild(std::chrono::seconds(60), [&] {
        int read = 0;
        // On a busy machine the swapper may lie still, with the FIFO in place, for all of the first reads.
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (int i = 0; i < 2000 || (read == 0 && std::chrono::steady_clock::now() < deadline); ++i) {
            auto const contents = File::Read(path.string());
            if (contents.bytes && *contents.bytes != Bytes(AsBytes("bytes").begin(), AsBytes("bytes").end()))
                return 2;
            if (!contents.bytes && contents.problem != "not a regular file" && contents.problem.find("No such") != 0)
                return 3;
            read += contents.bytes.has_value();
        }
        return read > 0 ? 0 : 4;
    });
    kill(swapper, SIGKILL);
    waitpid(swapper, nullptr, 0);
    EXPECT_EQ(read, 0) << "-1: a read waited on the FIFO";
    fs::remove_all(folder);
}

TEST(FileLock, WaitsForAnotherProcessOnlySoLongAndTakesOnlyARegularFile)
{
    using namespace std::chrono_literals;
    auto const folder = NewFolder();
    auto const path = folder / "kernel.lock";
    int held[2];
    ASSERT_EQ(pipe(held), 0);
    pid_t const holder = fork();
    if (holder == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        auto const lock = StoreFile::FileLock::Acquire(path, 0ms);
        char const signal = lock.lock ? 'x' : '-';
        write(held[1], &signal, 1);
        pause();
        _exit(0);
    }
    char signal = 0;
    ASSERT_EQ(read(held[0], &signal, 1), 1);
    ASSERT_EQ(signal, 'x');

    auto const start = std::chrono::steady_clock::now();
    auto const refused = StoreFile::FileLock::Acquire(path, 300ms);
    auto const waited = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(refused.lock);
    EXPECT_TRUE(refused.waitedOut);
    EXPECT_NE(refused.problem.find("another process has held"), std::string::npos) << refused.problem;
    EXPECT_GE(waited, 300ms);
    EXPECT_LT(waited, 5s);

    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    EXPECT_TRUE(StoreFile::FileLock::Acquire(path, 300ms).lock) << "free once the holder has gone";

    // Neither followed to what a link names, nor waited on as a FIFO.
    fs::remove(path);
    fs::create_symlink(folder / "elsewhere", path);
    auto const link = StoreFile::FileLock::Acquire(path, 300ms);
    EXPECT_FALSE(link.lock || link.waitedOut);
    EXPECT_FALSE(fs::exists(folder / "elsewhere"));
    fs::remove(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    auto const fifo = StoreFile::FileLock::Acquire(path, 300ms);
    EXPECT_FALSE(fifo.lock || fifo.waitedOut);
    EXPECT_EQ(fifo.problem, "not a regular file");
    fs::remove_all(folder);
}

/// The lock is the process's that took it, not a forked child's, and a waiter may stop waiting for it.
TEST(FileLock, GoesWithTheProcessThatTookItNotWithItsChildren)
{
    using namespace std::chrono_literals;
    auto const folder = NewFolder();
    auto const path = folder / "kernel.lock";
    // Another process tries for the lock, and exits with 0 when it gets it, 1 when it waits out, 2 when stopped.
    auto const tryFromAnotherProcess = [&](bool stop) {
        return InAChild(std::chrono::seconds(30), [&] {
            auto const attempt = StoreFile::FileLock::Acquire(path, 300ms, [stop] { return stop; });
            return attempt.lock ? 0 : attempt.stopped ? 2 : attempt.waitedOut ? 1 : 3;
        });
    };
    std::optional<StoreFile::FileLock> lock = StoreFile::FileLock::Acquire(path, 0ms).lock;
    ASSERT_TRUE(lock);
    pid_t const child = fork();
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        pause();
        _exit(0);
    }
    EXPECT_EQ(tryFromAnotherProcess(false), 1) << "held";
    EXPECT_EQ(tryFromAnotherProcess(true), 2) << "stopped";
    lock.reset();
    EXPECT_EQ(tryFromAnotherProcess(false), 0) << "free, though the child that was forked while it was held lives";
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    fs::remove_all(folder);
}

/// The step's thread works jobs beside the dispatcher's workers, which note nothing: a note among them would race with
/// what they write, so its own jobs note nothing either.
TEST(Rollback, JobsThatTheStepsThreadWorksBesideTheWorkersNoteNothing)
{
    struct Seen
    {
        std::thread::id step = std::this_thread::get_id();
        std::atomic<int> onTheStepsThread{0};
        std::atomic<int> noted{0};
    } seen;
    Kernel::Rollback const rollback;
    Kernel::Dispatch::DispatchParallelFor(
        [](void* data, unsigned long long) {
            auto& seen = *static_cast<Seen*>(data);
            std::this_thread::sleep_for(std::chrono::milliseconds(1)); // so that every thread takes some
            seen.onTheStepsThread += std::this_thread::get_id() == seen.step;
            seen.noted += Kernel::Rollback::IsOpen();
        },
        64, &seen, 4);
    ASSERT_GT(seen.onTheStepsThread.load(), 0);
    EXPECT_EQ(seen.noted.load(), 0);
    EXPECT_TRUE(Kernel::Rollback::IsOpen());
}

} // namespace
