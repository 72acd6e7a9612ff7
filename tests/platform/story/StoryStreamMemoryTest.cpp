#include "platform/document/DocumentController.h"
#include "platform/document/DocumentStructure.h"
#include "platform/document/SpreadNode.h"
#include "platform/document/TextNode.h"
#include "platform/document/history/Storage.h"
#include "platform/kernel/Archive.h"
#include "platform/kernel/Properties.h"
#include "platform/story/Passage.h"
#include "platform/story/PieceMemory.h"
#include "platform/story/Story.h"
#include "tests/support/ProcessMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

/// A stored story with the fields as given, however little they hold together: it saves under a tag of its own, which
/// the stream then names as a story's.
class ForgedStory : public Kernel::Serialisable
{
    CORVANE_SERIALISABLE(ForgedStory)

public:
    std::u32string text;
    std::size_t runs = 1;
    std::size_t paragraphs = 0;

    void Save(Kernel::OutSerialiser& out) const override
    {
        out.SaveTypes("Text"_tag, text);
        // The first run covers the text, and each other one more glyph.
        std::vector<std::uint64_t> lengths(runs, 1);
        lengths.front() = text.size();
        out.SaveClassArray("Runs"_tag, "Run "_tag, 1, lengths, [](Kernel::OutSerialiser& run, std::uint64_t length) {
            run.SaveType("Leng"_tag, length);
            Story::GlyphAtts::GetDefault()->Save(run);
        });
        out.SaveClassArray(
            "Pars"_tag, "Para"_tag, 1, std::vector<int>(paragraphs),
            [](Kernel::OutSerialiser& paragraph, int) { Story::ParagraphAtts::GetDefault()->Save(paragraph); });
    }
    bool Load(Kernel::InSerialiser const&, Kernel::FileStore&, unsigned short) override { return false; }
};

} // namespace

CORVANE_REGISTER(ForgedStory, "@FSt"_tag);

namespace {

Kernel::Bytes SaveAsStory(ForgedStory const& forged)
{
    auto bytes = Kernel::SaveArchive(forged);
    auto const from = "@FSt"_tag;
    auto const to = "@Str"_tag;
    auto const at = std::search(bytes.begin(), bytes.end(), reinterpret_cast<std::uint8_t const*>(&from),
                                reinterpret_cast<std::uint8_t const*>(&from) + sizeof from);
    EXPECT_NE(at, bytes.end());
    if (at != bytes.end())
        std::memcpy(&*at, &to, sizeof to);
    return bytes;
}

/// What opening the stream, and letting go of what it made, left in a process of its own.
struct Opening
{
    bool opened = false;
    double peakMiB = 0;     ///< Beyond what was resident before.
    double residentMiB = 0; ///< Left, once all is let go.
};

bool LoadsAnything(Kernel::Bytes bytes)
{
    return !Kernel::LoadArchive(std::move(bytes)).empty();
}

Opening OpenInChild(Kernel::Bytes bytes, std::function<bool(Kernel::Bytes)> const& open = LoadsAnything)
{
    int pipe[2];
    if (::pipe(pipe) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    auto const child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        Opening result;
        // The memory that the allocator and the stories' pieces keep for later is given back, before and after.
        Story::PieceMemory::ReleaseEmptySlabs();
        ::malloc_trim(0);
        Testing::RestartPeakMemory();
        auto const before = static_cast<double>(Testing::ReadProcessStatus("VmRSS"));
        try {
            result.opened = open(std::move(bytes));
        } catch (Kernel::LoadException const&) {
        }
        result.peakMiB = (static_cast<double>(Testing::ReadProcessStatus("VmHWM")) - before) / (1 << 20);
        Story::PieceMemory::ReleaseEmptySlabs();
        ::malloc_trim(0);
        result.residentMiB = (static_cast<double>(Testing::ReadProcessStatus("VmRSS")) - before) / (1 << 20);
        auto const written = ::write(pipe[1], &result, sizeof result);
        ::_exit(written == sizeof result ? 0 : 1);
    }
    ::close(pipe[1]);
    Opening result;
    auto const read = ::read(pipe[0], &result, sizeof result);
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(read, static_cast<ssize_t>(sizeof result));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return result;
}

constexpr bool UnderSanitizer =
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    true;
#else
    false;
#endif

/// Eleven paragraphs of a few glyphs.
std::u32string ShortText()
{
    std::u32string text;
    for (int paragraph = 0; paragraph < 11; ++paragraph)
        text += U"words\n";
    return text;
}

TEST(StoryStreamMemory, MoreRunsThanGlyphsOrParagraphsThanBreaksAreRefusedBeforeTheyTakeMemory)
{
    if (UnderSanitizer)
        GTEST_SKIP() << "the sanitizer keeps freed memory and memory of its own";
    ForgedStory honest;
    honest.text = ShortText();
    honest.paragraphs = 11;
    EXPECT_TRUE(OpenInChild(SaveAsStory(honest)).opened);

    // Each surplus element once took some 130 bytes: 40 MB here.
    struct Case
    {
        char const* name;
        std::size_t runs, paragraphs;
    };
    for (auto const& [name, runs, paragraphs] : {Case{"runs", 300'000, 11}, Case{"paragraphs", 1, 300'000},
                                                 Case{"one run too many", 67, 11}, Case{"one paragraph", 1, 12}}) {
        ForgedStory forged;
        forged.text = ShortText();
        forged.runs = runs;
        forged.paragraphs = paragraphs;
        auto const opening = OpenInChild(SaveAsStory(forged));
        EXPECT_FALSE(opening.opened) << name;
        EXPECT_LT(opening.peakMiB, 6) << name;
        EXPECT_LT(opening.residentMiB, 4) << name;
    }
}

TEST(StoryStreamMemory, TheGlyphsOfTheCodesOfAStoryGoWithIt)
{
    if (UnderSanitizer)
        GTEST_SKIP() << "the sanitizer keeps freed memory and memory of its own";
    // Codes that no other test of this process has met, each twice, with a break now and then.
    ForgedStory forged;
    for (char32_t code = 0x20000; code < 0x20000 + 100'000; ++code) {
        forged.text += code;
        forged.text += code;
        if (code % 1000 == 0)
            forged.text += U'\n';
    }
    auto const breaks = std::ranges::count(forged.text, U'\n');
    forged.text += U'\n';
    forged.paragraphs = static_cast<std::size_t>(breaks) + 1;
    // Opened, and once it is gone; then refused for want of its closing break. They once left 106 MiB.
    auto const opened = OpenInChild(SaveAsStory(forged));
    EXPECT_TRUE(opened.opened);
    EXPECT_LT(opened.residentMiB, 4);
    forged.text.back() = U'x';
    forged.paragraphs = static_cast<std::size_t>(breaks);
    auto const refused = OpenInChild(SaveAsStory(forged));
    EXPECT_FALSE(refused.opened);
    EXPECT_LT(refused.residentMiB, 4);
}

/// The font keeps a shape for each of its glyphs, which every code that it lacks shares, rather than one for each code
/// that it is asked for.
TEST(StoryStreamMemory, AStoryOfEveryCodeCostsNoMoreThanTheFontHolds)
{
    if (UnderSanitizer)
        GTEST_SKIP() << "the sanitizer keeps freed memory and memory of its own";
    std::u32string text;
    for (char32_t code = 0x20; code < 0x110000; ++code) {
        if (code < 0xD800 || code > 0xDFFF)
            text += code;
    }
    auto const controller = DocumentController::Create({0, 0, 1000, 1000});
    // A text on a point is measured as it opens, which lays out every glyph.
    controller->GetCurrentSpread()->AddChildBack(
        NodeChildListType::Main,
        Kernel::MakeCounted<ArtTextNode>(Kernel::MakeCounted<Story::Story>(Story::GlyphString(Kernel::ToUtf8(text)))));
    auto saved = SaveDocument(*controller);
    // It once took 1226 MiB at its peak and left 842 MiB once it was gone.
    auto const opening = OpenInChild(std::move(saved), [](Kernel::Bytes bytes) {
        auto const opened = OpenDocument(std::move(bytes));
        return !FindStructuralFault(*opened->GetDocument());
    });
    EXPECT_TRUE(opening.opened);
    EXPECT_LT(opening.peakMiB, 500);
    EXPECT_LT(opening.residentMiB, 100);
}

/// Threads that take and let go of the glyphs of a few characters, each of which goes with its last handle once so many
/// others are kept that no more are: 0 when each found the one of its character, which a story read then shares.
int TakeAndLetGoOfGlyphs()
{
    for (char32_t code = 0x30000; code < 0x30000 + 20'000; ++code)
        Story::Glyph::ForCharacter(code);
    constexpr char32_t First = 0x3400;
    std::vector<std::thread> threads;
    std::atomic<int> wrong = 0;
    for (int thread = 0; thread < 8; ++thread) {
        threads.emplace_back([&, thread] {
            for (int round = 0; round < 50'000; ++round) {
                auto const code = First + static_cast<char32_t>((round * 7 + thread) % 16);
                auto const glyph = Story::Glyph::ForCharacter(code);
                if (glyph->GetCharacter() != code || Story::Glyph::ForCharacter(code) != glyph)
                    ++wrong;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    auto const held = Story::Glyph::ForCharacter(First);
    ForgedStory forged;
    forged.text = std::u32string(3, First) + U"\n";
    forged.paragraphs = 1;
    auto const read = Kernel::LoadArchive(SaveAsStory(forged));
    auto const& story = static_cast<Story::Story const&>(*read.front());
    return wrong == 0 && &story.GetGlyph(2) == held.Get() ? 0 : 1;
}

TEST(StoryStreamMemoryDeathTest, ACharacterHasOneGlyphWhileItIsHeldWhateverThreadsLetGoOfIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(TakeAndLetGoOfGlyphs()), testing::ExitedWithCode(0), "");
}

} // namespace
