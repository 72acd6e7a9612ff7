/*
 * Builds saved documents at the edge of what the tree and the stories take, and replays a saved
 * document through its whole history. Each builder fills a new controller by direct calls and
 * returns the bytes of its save, so the builders share no state. RunStoredDocument goes the other
 * way: it opens bytes, walks the history back and forth with a structural check after each step,
 * then saves and reopens the result. An input that does not open yields false, while a
 * std::logic_error reports a broken structure or a save that does not come back the same.
 */
#include "fuzz/StoredDocuments.h"

#include "platform/document/CurvesNode.h"
#include "platform/document/DocumentNode.h"
#include "platform/document/DocumentStructure.h"
#include "platform/document/GroupNode.h"
#include "platform/document/TextNode.h"
#include "platform/document/history/Storage.h"
#include "platform/kernel/Trace.h"
#include "platform/renderer/Fill.h"
#include "platform/stock/AddChildNodesCommand.h"
#include "platform/story/Delta.h"
#include "platform/story/Index.h"
#include "platform/story/IndexMarkGlyph.h"
#include "platform/story/Story.h"

namespace Fuzzing {
namespace {

// RunStoredDocument answers a LoadException from its input with false. Here the bytes come from a
// save just made, so the same exception becomes a std::logic_error and cannot pass for a refused
// input.
Kernel::Counted<DocumentController> Reopen(Kernel::Bytes const& saved)
{
    try {
        return OpenDocument(saved);
    } catch (Kernel::LoadException const& failure) {
        throw std::logic_error(std::string("A saved document cannot be reopened: ") + failure.what());
    }
}

/// Topics chained as deep as an index takes them, the deepest marked in a text as deep in the tree as it takes, which
/// the stream then holds below both.
Kernel::Bytes SaveDeepTopics()
{
    auto const controller = DocumentController::Create({0, 0, 100, 100});
    auto& index = controller->GetDocument()->GetIndex();
    Kernel::Counted<Story::IndexTopic const> parent;
    // The bound is inclusive, so the chain has MaxTreeDepth + 1 topics. The first gets a null
    // parent, and after the loop `parent` is the deepest topic, which the mark below names.
    for (int depth = 0; depth <= Kernel::MaxTreeDepth; ++depth) {
        auto const topic = Kernel::MakeCounted<Story::IndexTopic>("t" + std::to_string(depth));
        index.AddTopic(topic);
        index.SetTopicParent(topic, parent);
        parent = topic;
    }
    Node* foot = controller->GetCurrentSpread();
    // Stops with the foot at depth MaxTreeDepth - 1, which leaves one level for the frame, or
    // earlier when the tree refuses a group.
    while (foot->GetDepth() + 1 < Kernel::MaxTreeDepth) {
        auto const group = Kernel::MakeCounted<GroupNode>();
        if (!foot->AddChildBack(NodeChildListType::Main, group))
            break;
        foot = group;
    }
    auto const frame = Kernel::MakeCounted<FrameTextNode>(Kernel::RectT<double>{0, 0, 100, 100});
    frame->SetText(Story::GlyphString("deep").Append(Kernel::MakeCounted<Story::IndexMarkGlyph>(parent)));
    foot->AddChildBack(NodeChildListType::Main, frame);
    return SaveDocument(*controller);
}

/// One story that several texts on a point and a frame show, as a stream may give it to each.
Kernel::Bytes SaveSharedStory()
{
    auto const controller = DocumentController::Create({0, 0, 100, 100});
    // All the text nodes get this one object, not equal copies, so the save has a story with
    // several owners.
    auto const story = Kernel::MakeCounted<Story::Story>(Story::GlyphString("shared\nstory"));
    auto const spread = controller->GetCurrentSpread();
    for (int text = 0; text < 4; ++text)
        spread->AddChildBack(NodeChildListType::Main,
                             Kernel::MakeCounted<ArtTextNode>(story, Geometry::Point{10.0 * text, 10}));
    return SaveDocument(*controller);
}

/// A text of many paragraphs, runs and distinct codes, from which changes make stories of more elements than their text
/// holds, or of codes that no other story holds.
Kernel::Bytes SaveManyElements(char32_t firstCode, int paragraphs)
{
    auto const controller = DocumentController::Create({0, 0, 100, 100});
    auto const frame = Kernel::MakeCounted<FrameTextNode>(Kernel::RectT<double>{0, 0, 100, 100});
    std::u32string text;
    for (int paragraph = 0; paragraph < paragraphs; ++paragraph) {
        for (int word = 0; word < 4; ++word) {
            // No code repeats among the words: paragraph 2, word 3 gives firstCode + 11. With a
            // space after each word and a line break at the end, a paragraph adds nine codes.
            text += static_cast<char32_t>(firstCode + static_cast<char32_t>(paragraph * 4 + word));
            text += U' ';
        }
        text += U'\n';
    }
    frame->SetText(Story::GlyphString(Kernel::ToUtf8(text)));
    auto& story = frame->GetMutableStory();
    // A run of its own for every other word.
    for (std::size_t word = 0; word * 4 + 2 < story.GetLength(); word += 2) {
        Story::StoryRange const range(story, {word * 4, word * 4 + 1});
        // As `word` runs 0, 2, 4, 6, 8, 10, 12, the scale runs 1, 3, 5, 7, 2, 4, 6 and then
        // repeats, so that neighbouring ranges never get equal formats.
        story.FormatText(range, Story::TransformDelta(Kernel::Affine::Scale(1 + word % 7, 1)));
    }
    controller->GetCurrentSpread()->AddChildBack(NodeChildListType::Main, frame);
    return SaveDocument(*controller);
}

} // namespace

// Adds each group inside the last one that was accepted. When an addition is refused, the
// innermost group stays as it is and the chain ends up shorter than `levels`. With one level both
// results are the same group. The second result is a plain pointer, so the caller has to keep the
// outermost group alive while using it.
std::pair<Kernel::Counted<Node>, Node*> MakeNestedGroups(int levels)
{
    Kernel::Counted<Node> const outermost = Kernel::MakeCounted<GroupNode>();
    Node* innermost = outermost;
    for (int level = 1; level < levels; ++level) {
        auto const group = Kernel::MakeCounted<GroupNode>();
        if (innermost->AddChildBack(NodeChildListType::Main, group))
            innermost = group;
    }
    return {outermost, innermost};
}

// Works the commands by hand, outside the queue, to reach an order that the queue would not give.
// With four commands A to D it does A, B and C, undoes C, does D and undoes it, then undoes B and
// A. D thus adds its chain to C's while C's is out of the document, where the levels above do not
// count towards the depth. Redoing all four in order puts the chains together.
Kernel::Bytes SaveNestedAdditions(int commands, int levels)
{
    auto const controller = DocumentController::Create({0, 0, 100, 100});
    std::vector<Kernel::Counted<AddChildNodesCommand>> additions;
    Node* parent = controller->GetCurrentSpread();
    for (int command = 0; command < commands; ++command) {
        auto const [outermost, innermost] = MakeNestedGroups(levels);
        auto const add = Kernel::MakeCounted<AddChildNodesCommand>(
            AddChildNodesOptions{.mode = InsertionMode::InsideSelection}, Selection::CreateWithSingleObject(parent));
        add->AddNode(outermost);
        // The command never passes through the queue here, so it is given its controller directly.
        add->PostDequeueWithMutableController(controller);
        additions.push_back(add);
        // The next command selects a group that is not in the document yet. It gets there only
        // when this command is done.
        parent = innermost;
    }
    for (std::size_t done = 0; done + 1 < additions.size(); ++done)
        additions[done]->Do();
    if (additions.size() > 1)
        additions[additions.size() - 2]->Undo();
    additions.back()->Do();
    additions.back()->Undo();
    for (std::size_t done = additions.size() - 2; done-- > 0;)
        additions[done]->Undo();

    History history;
    // The entries keep the order of the additions, because each one selects a group that the entry
    // before it brings in.
    for (auto const& addition : additions)
        history.entries.push_back({addition, controller->GetCurrentSpread()});
    controller->GetQueue().SetHistory(std::move(history));
    return SaveDocumentAndHistory(*controller);
}

std::vector<Kernel::Bytes> MakeDeepDocuments()
{
    Kernel::TraceSession const quiet([](std::string_view) {});
    // Four chains of a quarter of the limit plus 4 come to at least MaxTreeDepth + 13 levels, even
    // after the division rounds down. Two halves alone do not exceed the limit, but the levels
    // down to the spread come on top.
    return {SaveNestedAdditions(4, Kernel::MaxTreeDepth / 4 + 4), SaveNestedAdditions(2, Kernel::MaxTreeDepth / 2),
            SaveDeepTopics()};
}

std::vector<Kernel::Bytes> MakeStoryDocuments()
{
    Kernel::TraceSession const quiet([](std::string_view) {});
    return {SaveManyElements(U'a', 6), SaveManyElements(0x4E00, 1500), SaveManyElements(0x20000, 3000),
            SaveSharedStory()};
}

Kernel::Bytes SaveValuesOfOneLength()
{
    auto const controller = DocumentController::Create({0, 0, 1000, 1000});
    for (int shape = 0; shape < 2000; ++shape) {
        auto const node = Kernel::MakeCounted<ShapeNode>(ShapeNode::Kind::Rectangle, Kernel::RectT<double>{0, 0, 1, 1});
        // Takes four bits of the number as a colour component from 0 to 1. Shape 1234 is 0x4D2 and
        // gets 2/15, 13/15 and 4/15. Three such parts tell 4096 numbers apart, so no two of the
        // 2000 shapes share a colour.
        auto const part = [&](int shift) { return static_cast<float>((shape >> shift) & 15) / 15; };
        node->SetBrushFillDescriptor(
            Kernel::MakeCounted<Renderer::FillDescriptor>(Renderer::Colour{part(0), part(4), part(8), 1}));
        controller->GetCurrentSpread()->AddChildBack(NodeChildListType::Main, node);
    }
    return SaveDocument(*controller);
}

void RequireStructure(DocumentController const& controller, char const* step)
{
    if (auto const fault = FindStructuralFault(*controller.GetDocument()))
        throw std::logic_error(std::string("After ") + step + ": " + *fault);
}

bool RunStoredDocument(Kernel::ByteSpan input)
{
    Kernel::TraceSession const quiet([](std::string_view) {});
    Kernel::Counted<DocumentController> controller;
    // Only a LoadException from this first opening counts as a refusal. Whatever is thrown later
    // leaves the function.
    try {
        controller = OpenDocument({input.begin(), input.end()});
    } catch (Kernel::LoadException const&) {
        return false;
    }
    RequireStructure(*controller, "opening");
    CommandQueue& queue = controller->GetQueue();
    // A finding names the entry whose step broke the document.
    auto const stepOf = [&](char const* step, std::size_t index) {
        return std::string(step) + " of " + queue.GetHistory().entries.at(index).command->GetDescription().ToString();
    };
    // Undo runs in the condition, before the check, so the entry just undone is done - 1: with
    // three entries applied, the first round names entry 2. The loop also ends when Undo returns
    // false.
    for (std::size_t done = queue.GetUndoCount(); done > 0 && queue.Undo(); --done)
        RequireStructure(*controller, stepOf("Undo", done - 1).c_str());
    // Reads the count again, since Undo may have stopped early, and goes on to the end of the
    // history. Entries that the input stored as undone are therefore redone too.
    for (std::size_t done = queue.GetUndoCount(); done < queue.GetHistory().entries.size() && queue.Redo(); ++done)
        RequireStructure(*controller, stepOf("Redo", done).c_str());

    auto const saved = SaveDocumentAndHistory(*controller);
    auto const reopened = Reopen(saved);
    RequireStructure(*reopened, "reopening");
    // Compares two saves of this program with each other and not with the input, whose bytes may
    // differ from what the writer gives for the same document.
    if (SaveDocumentAndHistory(*reopened) != saved)
        throw std::logic_error("A reopened document saves other bytes");
    return true;
}

} // namespace Fuzzing
