/*
 * Follows one sentence through two features: a word becomes a custom field whose value is then
 * changed, and another word is marked for the index, whose topic is deleted and restored. The text
 * is printed after each step. PlayField must run before PlayIndex, because the caret position in
 * the second counts on the field made by the first.
 */
#include "commands/index/DeleteIndexTopicCommand.h"
#include "commands/index/InsertIndexMarkWithNewTopicCommand.h"
#include "commands/text/CreateCustomFieldFromTextCommand.h"
#include "examples/Drawing.h"
#include "platform/stock/SetCustomFieldValueCommand.h"
#include "platform/story/IndexMarkGlyph.h"

namespace {

using Kernel::MakeCounted;

/// Fields are shown in braces, and index marks in brackets.
void PrintText(std::string_view heading, TextNode const& node)
{
    std::cout << heading << ":\n  ";
    auto const& story = node.GetStory();
    // The upper bound is included: the story also has a glyph at the position equal to its length.
    for (std::size_t index = 0; index <= story.GetLength(); ++index) {
        auto const& glyph = story.GetGlyph(index);
        // A field's text depends on data kept outside the story, so the node's data source is
        // passed along.
        auto const text = Kernel::ToUtf8(glyph.GetText(node.GetFieldDataSource()));
        if (auto const* const mark = CachedInterfaceCast<Story::IndexMarkGlyph>(&glyph))
            std::cout << '[' << mark->GetTopic()->GetNameWithParents() << ']';
        else
            std::cout << (IsFieldGlyph(glyph) ? '{' + text + '}' : text);
    }
}

void PlayField(DocumentController& controller, Kernel::Counted<TextNode> const& frame)
{
    using Create = Commands::CreateCustomFieldFromTextCommand;
    // Characters 17 up to, but not including, 23 are "twelve".
    controller.SetSelection(SelectText(frame, {{17, 23}}));
    Kernel::String name;
    Kernel::String value;
    // Fills in name and value from the selected word, so the selection must be set first.
    Create::GetSuggestedNameAndValue(controller.GetSelection(), name, value);
    controller.GetQueue().Execute(MakeCounted<Create>("count", name, value));
    PrintText("A word turned into a field", *frame);
    // Refers to the field by the same "count" it was created with; the text itself is not edited.
    controller.GetQueue().Execute(MakeCounted<SetCustomFieldValueCommand>("count", "forty"));
    PrintText("The field given another value", *frame);
}

void PlayIndex(Kernel::Counted<DocumentController> const& controller, Kernel::Counted<TextNode> const& frame)
{
    using Insert = Commands::InsertIndexMarkWithNewTopicCommand;
    auto& queue = controller->GetQueue();
    // The field is one glyph in place of the six letters of "twelve", so "owls" now starts at 19
    // rather than 24. The caret at 21 stands between its w and l, with nothing selected.
    controller->SetSelection(SelectText(frame, {{21, 21}}));
    Kernel::Counted<Selection const> place;
    // Also sets place, which the insert command below needs, so this call has to come first.
    auto const word = Insert::SuggestIndexTopic(MakeCounted<Tool>(controller), place);
    queue.Execute(Insert::MakeInsertIndexMarkCommand(controller, nullptr, nullptr, word, "Birds", place, "", false));
    PrintText("The word at the caret marked for the index", *frame);

    // The topic is created by the insert command, so it can be looked up only after that has run.
    auto const birds = controller->GetDocument()->GetIndex().FindTopicByName("Birds");
    queue.Execute(MakeCounted<Commands::DeleteIndexTopicCommand>(std::vector{birds}));
    PrintText("The topic Birds deleted", *frame);
    // Takes back the deletion alone; the insertion before it stays done.
    queue.Undo();
    PrintText("After undo", *frame);
}

void Play(std::filesystem::path const& outputFolder)
{
    auto const controller = DocumentController::Create({0, 0, 200, 100});
    auto const frame = MakeCounted<FrameTextNode>(Kernel::RectT<double>{10, 10, 190, 90});
    frame->SetText(Story::GlyphString("The survey found twelve owls."));
    controller->GetCurrentSpread()->AddChildBack(NodeChildListType::Main, frame);
    PrintText("A text frame", *frame);
    DrawDocument(*controller, outputFolder / "field-before.png", /*zoom*/ 3);
    PlayField(*controller, frame);
    DrawDocument(*controller, outputFolder / "field-after.png", /*zoom*/ 3);
    PlayIndex(controller, frame);
}

Scene const scene(30, "Fields and index", Play);

} // namespace
