// How much memory a story takes for each character, and the most that saving and opening a large one hold. Every
// allocation of the process is counted, so the figures are the same on every run and machine.

#include "bench/memory/CountingHeap.h"
#include "platform/document/DocumentController.h"
#include "platform/document/TextNode.h"
#include "platform/document/history/Storage.h"

#include <cstdio>

namespace {

constexpr double MiB = 1 << 20;

/// Plain paragraphs of about a thousand bytes, about `bytes` in all.
std::string MakeText(std::size_t bytes)
{
    std::string const sentence = "The quick brown fox jumps over the lazy dog, and then it rests a while. ";
    std::string text;
    while (text.size() < bytes)
        text += text.size() % 1'000 + sentence.size() > 1'000 ? sentence + "\n" : sentence;
    return text;
}

} // namespace

int main()
{
    constexpr std::size_t bytes = 10'000'000;
    constexpr double targetPerCharacter = 24;
    constexpr double targetOpenMiB = 600;
    auto const text = MakeText(bytes);

    auto const controller = DocumentController::Create({0, 0, 1000, 1000});
    auto const frame = Kernel::MakeCounted<FrameTextNode>(Kernel::RectT<double>{0, 0, 500, 500});
    controller->GetCurrentSpread()->AddChildBack(NodeChildListType::Main, frame);
    // Read once the plain text and the empty frame exist, so that the difference is what the story
    // adds. The temporary glyph string is gone before the second reading.
    auto const before = Memory::heldBytes.load();
    frame->SetText(Story::GlyphString(text));
    double const perCharacter = static_cast<double>(Memory::heldBytes - before) / static_cast<double>(text.size());

    auto const beforeSave = Memory::heldBytes.load();
    // The peak only rises by itself, so without this reset an earlier, higher one would count as
    // the cost of saving.
    Memory::peakBytes = beforeSave;
    auto const saved = SaveDocumentAndHistory(*controller);
    double const savePeak = static_cast<double>(Memory::peakBytes - beforeSave) / MiB;

    // The saved bytes are already in this baseline, so the peak of opening leaves them out and the
    // check against the target adds them back.
    auto const beforeOpen = Memory::heldBytes.load();
    Memory::peakBytes = beforeOpen;
    double openPeak = 0;
    double openedPerCharacter = 0;
    {
        auto const opened = OpenDocument(saved);
        openPeak = static_cast<double>(Memory::peakBytes - beforeOpen) / MiB;
        // Read while the opened document is still alive, since it is released at the end of this
        // block.
        openedPerCharacter = static_cast<double>(Memory::heldBytes - beforeOpen) / static_cast<double>(text.size());
    }
    std::printf("a story of %.0f MB: %.1f bytes a character, %.1f once opened; saving it holds at most %.0f MiB more, "
                "%.0f MiB saved\n",
                static_cast<double>(text.size()) / 1e6, perCharacter, openedPerCharacter, savePeak,
                static_cast<double>(saved.size()) / MiB);
    std::printf("opening the saved story holds at most %.0f MiB more than the file\n", openPeak);
    bool const met = perCharacter <= targetPerCharacter && openedPerCharacter <= targetPerCharacter &&
                     openPeak + static_cast<double>(saved.size()) / MiB <= targetOpenMiB;
    std::printf("target: at most %.0f bytes a character, and opening under %.0f MiB with the file: %s\n",
                targetPerCharacter, targetOpenMiB, met ? "met" : "missed");
    return met ? 0 : 1;
}
