/*
 * Saves graphs of small test objects to bytes, loads them back and checks what survives: fields,
 * identity, ownership, weak references and shared values. Most tests go through a probe whose
 * extra fields come from two hooks, one run while it is saved and one while it is loaded. Others
 * alter the saved bytes before loading, to check that repeated tags are resolved and that newer
 * versions and circular ownership are refused. The rest bound the memory that reading takes, probe
 * the stream hash and check how the writer handles depth, short writes and large records.
 */
#include "platform/kernel/ObjectTable.h"
#include "platform/kernel/Properties.h"
#include "tests/support/ProcessMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <unordered_set>

using namespace Kernel;

namespace {

/// An object whose fields each test chooses.
struct Probe : Serialisable
{
    CORVANE_SERIALISABLE(Probe)

    void Save(OutSerialiser& out) const override
    {
        SaveObjectArrayProperty(out, "Ownd"_tag, owned);
        SaveWeakProperty(out, "Peer"_tag, peer);
        if (saveMore)
            saveMore(out);
    }

    bool Load(InSerialiser const& in, FileStore&, unsigned short) override
    {
        LoadObjectArrayProperty(in, "Ownd"_tag, owned);
        LoadWeakProperty(in, "Peer"_tag, peer);
        if (loadMore)
            loadMore(in);
        return true;
    }

    // Owning references: they decide what is in the stream and how deep it nests, which the weak
    // peer does not.
    std::vector<Counted<Probe>> owned;
    Weak<Probe> peer;
    OutSerialiser::Body saveMore;
    // Static, unlike saveMore, because loading makes the probes itself and a test cannot reach
    // them beforehand. Each loaded probe runs it, so a test must clear it before the locals that
    // it captured die.
    static inline std::function<void(InSerialiser const&)> loadMore;
};

// Registered as a value, so that equal shades may be shared as one object, where probes keep their
// identity.
struct Shade : Serialisable
{
    CORVANE_SERIALISABLE(Shade)

    explicit Shade(int initial = 0) : level(initial) {}
    void Save(OutSerialiser& out) const override { out.SaveType("Levl"_tag, level); }
    // Passes on whether the field was there, so a record without Levl reports failure, unlike a
    // probe's.
    bool Load(InSerialiser const& in, FileStore&, unsigned short) override { return in.LoadType("Levl"_tag, level); }

    int level;
};

CORVANE_REGISTER(Probe, "Prob"_tag);
CORVANE_REGISTER_VALUE(Shade, "Shad"_tag);

// The object that was saved comes first in the list; the others live on only as far as it owns
// them.
Counted<Probe> Load(Bytes bytes)
{
    return CachedInterfaceCast<Probe>(LoadArchive(std::move(bytes)).front());
}

void RoundTrip(OutSerialiser::Body save, std::function<void(InSerialiser const&)> load)
{
    Probe probe;
    probe.saveMore = std::move(save);
    struct Reset
    {
        // Clears the hook also when Load throws, as some tests expect it to; otherwise the next
        // probe loaded would call a lambda whose captures are gone.
        ~Reset() { Probe::loadMore = nullptr; }
    } const reset;
    Probe::loadMore = std::move(load);
    Load(SaveArchive(probe));
}

TEST(Archive, FieldsComeBackAndAbsentOnesKeepTheirValue)
{
    // The last string holds a zero byte, and would come back as "a" if its length were taken from
    // a terminator.
    std::vector<String> const strings{"", "caf\xC3\xA9", String("a\0b", 3)};
    std::vector<bool> const flags{true, false, true};
    RoundTrip(
        [&](OutSerialiser& out) {
            out.SaveType("Xfrm"_tag, Affine::Scale(2, 3));
            out.SaveTypes("Strs"_tag, strings);
            out.SaveTypes("Flgs"_tag, flags);
            SaveObjectProperty(out, "Objc"_tag, MakeCounted<Shade>(1));
        },
        [&](InSerialiser const& in) {
            Affine matrix;
            // Starts with five strings so that loading must replace the contents, not append to
            // them or keep the surplus.
            std::vector<String> loadedStrings(5);
            std::vector<bool> loadedFlags;
            int absent = 7;
            // Holds a probe where the stream has a shade: the load succeeds, since the field is
            // there, but must leave null rather than the old probe.
            auto ofAnotherClass = MakeCounted<Probe>();
            EXPECT_TRUE(in.LoadTypes("Flgs"_tag, loadedFlags) && in.LoadTypes("Strs"_tag, loadedStrings) &&
                        in.LoadType("Xfrm"_tag, matrix) && LoadObjectProperty(in, "Objc"_tag, ofAnotherClass));
            // Tags are told apart by case, so this one is absent and the 7 stays.
            EXPECT_FALSE(in.LoadType("xfrm"_tag, absent));
            EXPECT_EQ(matrix, Affine::Scale(2, 3));
            EXPECT_EQ(loadedStrings, strings);
            EXPECT_EQ(loadedFlags, flags);
            EXPECT_EQ(absent, 7);
            EXPECT_FALSE(ofAnotherClass);
            // The field is present but holds a matrix, so reading it as an int is an error and not
            // an absence.
            EXPECT_THROW(in.LoadType("Xfrm"_tag, absent), LoadException);
        });
}

// A writer never repeats a tag, but a file may: the first of them wins, whatever was read before.
TEST(Archive, TheFirstOfARepeatedTagWinsInEveryOrderOfReading)
{
    Probe probe;
    probe.saveMore = [](OutSerialiser& out) {
        out.SaveType("Frst"_tag, 1);
        out.SaveType("Midl"_tag, 5);
        out.SaveType("Scnd"_tag, 2);
        out.SaveType("Last"_tag, 9);
    };
    auto bytes = SaveArchive(probe);
    auto const tagBytes = [](IDTag tag) {
        std::array<std::uint8_t, sizeof tag> stored;
        std::memcpy(stored.data(), &tag, sizeof tag);
        return stored;
    };
    auto const second = tagBytes("Scnd"_tag);
    auto const at = std::search(bytes.begin(), bytes.end(), second.begin(), second.end());
    ASSERT_NE(at, bytes.end());
    auto const first = tagBytes("Frst"_tag);
    // The stream now holds Frst twice, first with 1 and later with 2. Copying the tag's bytes from
    // memory matches how the writer stored them.
    std::copy(first.begin(), first.end(), at);

    // The tags that each case reads, in turn.
    for (std::string_view const order : {"Frst", "MidlFrst", "LastFrst", "AbsnFrst", "LastMidlFrstFrst"}) {
        int found = 0;
        Probe::loadMore = [&](InSerialiser const& in) {
            // Cuts the order into tags of four letters: LastFrst reads Last, which lies beyond
            // both copies, and must then still find the earlier Frst.
            for (std::size_t at = 0; at < order.size(); at += sizeof(IDTag)) {
                auto const tag = *ParseTag(order.substr(at, sizeof(IDTag)));
                int value = 0;
                in.LoadType(tag, value);
                if (tag == "Frst"_tag)
                    found = value;
            }
        };
        Load(bytes);
        EXPECT_EQ(found, 1) << order;
    }
    Probe::loadMore = nullptr;
}

// An array of nested classes may hold millions of elements of a few bytes each; what reads it holds little more than
// the bytes until each element is read.
TEST(Archive, ManyNestedClassesTakeLittleMoreThanTheirBytesUntilRead)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer keeps memory of its own";
#endif
    constexpr std::size_t elements = 1'000'000;
    std::vector<int> const empty(elements);
    double held = 0;
    std::size_t read = 0;
    RoundTrip([&](OutSerialiser& out) { out.SaveClassArray("Many"_tag, "Elem"_tag, 1, empty, [](auto&, int) {}); },
              [&](InSerialiser const& in) {
                  Testing::RestartPeakMemory();
                  // Read after the peak is restarted, so that the difference counts only what
                  // LoadClasses takes and not the save before it.
                  auto const before = Testing::ReadProcessStatus("VmRSS");
                  auto const list = in.LoadClasses("Many"_tag, "Elem"_tag);
                  held = static_cast<double>(Testing::ReadProcessStatus("VmHWM") - before) / elements;
                  // Each element is empty, so asking it for a field gives null and counts one; the
                  // total shows that all million can be reached.
                  for (auto const& element : *list)
                      read += element.LoadClass("None"_tag, "Elem"_tag) ? 0 : 1;
              });
    EXPECT_EQ(read, elements);
    EXPECT_LE(held, 24) << "bytes an element";
}

TEST(Archive, ObjectsKeepTheirIdentityAlsoThroughCyclesOfReferences)
{
    auto const root = MakeCounted<Probe>();
    auto const shared = MakeCounted<Probe>();
    // The null must keep its place, and both mentions of shared must load as one object.
    root->owned = {shared, nullptr, shared};
    shared->peer = root;

    auto loaded = Load(SaveArchive(*root));
    ASSERT_EQ(loaded->owned.size(), 3u);
    auto const child = loaded->owned[0];
    EXPECT_EQ(child, loaded->owned[2]);
    EXPECT_EQ(child->peer.Lock(), loaded);
    // Releases the only owner of the root. The child lives on through its own reference, and its
    // weak peer must then lock to null.
    loaded = nullptr;
    EXPECT_FALSE(child->peer.Lock());

    // A partial save leaves out what the root owns.
    EXPECT_TRUE(Load(SaveArchive(*root, {.mode = SaveMode::Partial}))->owned.empty());
    EXPECT_EQ(EnumerateObjects(*root), (ObjectList{root, shared}));
}

TEST(Archive, AReferenceCountsOnlyWhenSomethingInTheStreamOwnsItsObject)
{
    auto const root = MakeCounted<Probe>();
    root->owned = {MakeCounted<Probe>()};
    auto const withoutPeer = SaveArchive(*root);
    auto const peer = MakeCounted<Probe>();
    root->peer = peer;
    // Nothing in the stream owns the peer, so the reference must leave no trace, and the bytes
    // equal those saved without it.
    EXPECT_EQ(SaveArchive(*root), withoutPeer);

    root->owned[0]->owned = {peer}; // which the writer meets only after the reference
    auto const loaded = Load(SaveArchive(*root));
    EXPECT_EQ(loaded->peer.Lock(), loaded->owned[0]->owned[0]);
}

TEST(Archive, ExistingObjectsAreNamedNotCopied)
{
    ObjectList const existing{MakeCounted<Shade>(), MakeCounted<Probe>()};
    Probe root;
    root.owned = {CachedInterfaceCast<Probe>(existing[1])};
    auto const bytes = SaveArchive(root, {.existing = existing});

    // The stream refers to the existing probe by its position, so the loaded root owns that very
    // object. Loading needs the same list: without it position 1 names nothing, and with the two
    // swapped it names a shade.
    EXPECT_EQ(CachedInterfaceCast<Probe>(LoadArchive(bytes, existing).front())->owned, root.owned);
    EXPECT_THROW(LoadArchive(bytes), LoadException);
    EXPECT_THROW(LoadArchive(bytes, ObjectList{existing[1], existing[0]}), LoadException);
}

TEST(Archive, EqualValuesAreSharedInMemoryAndInStreams)
{
    auto const first = ConsolidateObject(MakeCounted<Shade>(5));
    EXPECT_EQ(ConsolidateObject(MakeCounted<Shade>(5)), first);
    EXPECT_NE(ConsolidateObject(MakeCounted<Shade>(6)), first);

    auto const root = MakeCounted<Probe>();
    root->saveMore = [](OutSerialiser& out) {
        SaveObjectArrayProperty(out, "Shds"_tag, std::vector{MakeCounted<Shade>(1), MakeCounted<Shade>(1)});
    };
    // The root and one shade: the two equal ones count once.
    EXPECT_EQ(EnumerateObjects(*root).size(), 2u);
}

/// Streams that differ where a hash of invertible steps would cancel the difference out, which is what lets a file be
/// made whose values all share a hash, hash apart.
TEST(Archive, TheHashOfStreamsCannotBeSteered)
{
    auto const words = [](std::uint64_t first, std::uint64_t second) {
        Bytes bytes(16);
        std::memcpy(bytes.data(), &first, 8);
        std::memcpy(bytes.data() + 8, &second, 8);
        return bytes;
    };
    std::mt19937_64 random(5);
    std::unordered_set<std::uint64_t> hashes;
    for (int i = 0; i < 1000; ++i) {
        auto const first = random(), second = random();
        hashes.insert(HashStream(words(first, second)));
        // Flips the top bit of the first word and bits 63 and 34 of the second. The 1000 rounds
        // give 2000 streams, and one collision would make the set smaller.
        hashes.insert(HashStream(words(first ^ 1ull << 63, second ^ (1ull << 63 | 1ull << 34))));
    }
    EXPECT_EQ(hashes.size(), 2000u);
    auto const stream = words(1, 2);
    EXPECT_EQ(HashStream(stream), HashStream(stream));
}

TEST(Archive, ObjectsMadeOnTheSpotStayApartFromThoseThatTheSavedObjectHolds)
{
    auto const root = MakeCounted<Probe>();
    root->owned = {MakeCounted<Probe>()};
    root->owned.front()->owned = {MakeCounted<Probe>()};
    root->owned.front()->saveMore = [](OutSerialiser& out) {
        // Each dies as soon as it is handed over, and the next would take its address but for the table's count.
        for (IDTag const tag : {"Tmp1"_tag, "Tmp2"_tag, "Tmp3"_tag})
            SaveObjectProperty(out, tag, MakeCounted<Probe>());
    };
    // The lambda keeps this member alive for as long as the root, unlike the temporaries above,
    // and HeldBy::Saver tells the writer so.
    root->saveMore = [member = MakeCounted<Probe>()](OutSerialiser& out) {
        SaveObjectProperty(out, "Memb"_tag, member, HeldBy::Saver);
    };
    // Root, child, grandchild, three temporaries and the member make seven; a reused address would
    // merge two of them and give fewer.
    EXPECT_EQ(EnumerateObjects(*root).size(), 7u);
    EXPECT_EQ(LoadArchive(SaveArchive(*root)).size(), 7u);
}

TEST(Archive, WhatANewerVersionWroteIsRefused)
{
    enum class Size
    {
        Small,
        Large,
    };
    // The writer marks the nested class as version 2, which is beyond what the reader takes when
    // it names no version.
    EXPECT_THROW(RoundTrip([](auto& out) { out.SaveClass("Nest"_tag, "Nest"_tag, 2, [](auto&) {}); },
                           [](auto& in) { in.LoadClass("Nest"_tag, "Nest"_tag); }),
                 FutureVersionException);
    EXPECT_THROW(RoundTrip(
                     [](auto& out) {
                         out.SaveEnum("Size"_tag, Size::Large, {"Size"_tag, Size::Small, Size::Large});
                     },
                     [](auto& in) {
                         Size size{};
                         // The reader's range ends at Small, so the stored Large counts as a value
                         // added later, not as damage.
                         in.LoadEnum("Size"_tag, size, {"Size"_tag, Size::Small, Size::Small});
                     }),
                 FutureVersionException);

    // Offsets of single bytes near the start of the stream. The identifier takes four bytes from
    // 7, so the version follows at 11; raising a byte of the identifier names an unknown class,
    // which is also taken for a newer writer's.
    constexpr std::size_t formatVersion = 4, classIdentifier = 7, classVersion = 11;
    for (auto const offset : {formatVersion, classIdentifier, classVersion}) {
        auto bytes = SaveArchive(Probe());
        ++bytes[offset];
        EXPECT_THROW(Load(bytes), FutureVersionException) << offset;
    }
}

TEST(Archive, OwnershipThatIsCircularOrTooDeepIsRefused)
{
    Probe root;
    root.owned = {MakeCounted<Probe>()};
    auto bytes = SaveArchive(root);
    // The root's list of owned objects: four bytes long, holding position 1. Make it own itself.
    Bytes const list{4, 0, 0, 0, 1, 0, 0, 0, 1, 'b', 'o', 'r', 'P'};
    // Element 4 of the match is the low byte of the position. Turning 1 into 0 makes the root's
    // list name the root, which is at position 0.
    std::search(bytes.begin(), bytes.end(), list.begin(), list.end())[4] = 0;
    EXPECT_THROW(Load(bytes), LoadException);

    Probe* last = &root;
    // A chain of MaxNestingDepth probes below the root is the deepest that is allowed; the one
    // added after it makes the save throw.
    for (int depth = 0; depth < MaxNestingDepth; ++depth)
        last = last->owned.emplace_back(MakeCounted<Probe>());
    EXPECT_NO_THROW(Load(SaveArchive(root)));
    last->owned = {MakeCounted<Probe>()};
    EXPECT_THROW(SaveArchive(root), OutSerialiser::SaveException);
}

// The writer keeps only how many objects each record added and the other owners apart, so these check that account.
TEST(Archive, TheWriterFindsACycleBehindManyObjectsAndTheLongestChainOfOwners)
{
    auto const root = MakeCounted<Probe>();
    for (int i = 0; i < 300; ++i)
        root->owned.push_back(MakeCounted<Probe>());
    EXPECT_NO_THROW(SaveArchive(*root));
    // Closes the cycle through the last of 300 children, so the writer must follow the right one
    // among many.
    root->owned.back()->owned = {root};
    EXPECT_THROW(SaveArchive(*root), OutSerialiser::SaveException);
    // Opens the cycle again; otherwise the counted references would keep root and child alive for
    // good.
    root->owned.back()->owned.clear();

    // A chain that reaches the limit only along the longer of two ways to its start.
    Probe top;
    auto const shorter = MakeCounted<Probe>(), longer = MakeCounted<Probe>();
    top.owned = {longer, shorter};
    Probe* last = shorter;
    // The loop starts at 1 because shorter is itself at depth 1 below top, which puts the last
    // probe at MaxNestingDepth. Once longer owns shorter as well, that path is one step more and
    // passes the limit.
    for (int depth = 1; depth < MaxNestingDepth; ++depth)
        last = last->owned.emplace_back(MakeCounted<Probe>());
    EXPECT_NO_THROW(Load(SaveArchive(top)));
    longer->owned = {shorter};
    EXPECT_THROW(SaveArchive(top), OutSerialiser::SaveException);
}

TEST(Archive, AShortWriteOrARepeatedTagThrows)
{
    struct FullDisk : OutStream
    {
        // Takes at most 10 bytes of each write and returns that smaller count, which is the
        // writer's only sign that the disk is full.
        std::size_t Write(ByteSpan bytes) override { return std::min<std::size_t>(bytes.size(), 10); }
    } disk;
    Probe probe;
    EXPECT_THROW(SaveArchive(probe, disk), OutSerialiser::SaveException);
    // Probe's own Save has used Peer by the time the hook runs, so this is its second use in one
    // record.
    probe.saveMore = [](OutSerialiser& out) { out.SaveType("Peer"_tag, 1); };
    EXPECT_THROW(SaveArchive(probe), OutSerialiser::SaveException);
}

// A record of many MiB, as a long story's, is joined from where it was made, between records that are copied: the
// stream holds the same bytes in the same order as one that copies every record, and they read back.
TEST(Archive, ALargeRecordBetweenSmallOnesKeepsItsPlaceInTheStream)
{
    struct Copying : OutStream
    {
        std::size_t Write(ByteSpan bytes) override
        {
            written.insert(written.end(), bytes.begin(), bytes.end());
            return bytes.size();
        }
        Bytes written;
    } copying;
    // The values alone pass LargeRecord by 4,000 bytes, so their record is sure to be treated as
    // large.
    std::vector<std::uint32_t> values(RecordBytes::LargeRecord / sizeof(std::uint32_t) + 1'000);
    std::iota(values.begin(), values.end(), 7u);
    auto const withArray = [&](std::size_t count) {
        auto probe = MakeCounted<Probe>();
        // The values outlive the probes and are captured by reference; the count is a parameter
        // that ends with the call, so it is copied.
        probe->saveMore = [&values, count](OutSerialiser& out) {
            out.SaveTypes("Vals"_tag, std::span(values).first(count));
        };
        return probe;
    };
    // Small records on either side of the large one, and one beyond the first chunk after it.
    Probe root;
    root.owned = {withArray(10), withArray(values.size()), withArray(3), withArray(100'000), withArray(1)};
    SaveArchive(root, copying);
    auto const saved = SaveArchive(root);
    ASSERT_EQ(saved, copying.written);

    std::vector<std::size_t> sizes;
    Probe::loadMore = [&](InSerialiser const& in) {
        std::vector<std::uint32_t> loaded;
        // The root has no array of its own, so it is passed over and five sizes remain for the six
        // objects.
        if (in.LoadTypes("Vals"_tag, loaded)) {
            sizes.push_back(loaded.size());
            EXPECT_TRUE(std::equal(loaded.begin(), loaded.end(), values.begin()));
        }
    };
    Load(saved);
    Probe::loadMore = nullptr;
    // Sorted so that the check does not depend on the order in which the children load.
    std::ranges::sort(sizes);
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1, 3, 10, 100'000, values.size()}));
}

} // namespace
