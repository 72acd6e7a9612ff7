/*
 * Builds a small illustrated story and exports it as RTF, plain text, HTML and EPUB. AddStory
 * fills a frame with text chosen to strain an exporter: markup characters, several scripts, a
 * note, a pinned shape and named styles. DescribeBook then adds a style sheet, a cover and
 * accessibility metadata to the document through its command queue. Both must come before the
 * export loop, which runs one command for each file name and stops at the first that does not
 * succeed.
 */
#include "commands/export/AddCssFileCommand.h"
#include "commands/export/ExportStoryCommand.h"
#include "commands/export/SetDocumentAccessibilityMetadataCommand.h"
#include "commands/export/SetEPubCoverInfoCommand.h"
#include "examples/Drawing.h"
#include "examples/Tour.h"
#include "platform/document/TextNode.h"
#include "platform/document/text/PinGlyph.h"
#include "platform/story/NoteGlyph.h"

namespace {

using Kernel::MakeCounted;

constexpr std::string_view CoverImage = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 60 90">
<rect width="60" height="90" fill="navy"/><circle cx="30" cy="35" r="18" fill="gold"/></svg>)";

/// Two styles that differ only in letters beyond ASCII, which the book's classes must keep apart.
constexpr char const* SizeStyle = "Größe";
constexpr char const* GreetingStyle = "Grüße";

Kernel::Counted<FrameTextNode> AddStory(DocumentController& controller)
{
    auto const frame = MakeCounted<FrameTextNode>(Kernel::RectT<double>{10, 10, 290, 190});
    frame->SetUserDescription("Night birds");
    controller.GetCurrentSpread()->AddChildBack(NodeChildListType::Main, frame);

    auto const moon = MakeCounted<ShapeNode>(ShapeNode::Kind::Ellipse, Kernel::RectT<double>{0, 0, 16, 16});
    moon->SetUserDescription("The full moon");
    moon->SetBrushFillDescriptor(MakeCounted<Renderer::FillDescriptor>(Renderer::Colour{1, 0.8f, 0}));
    // The moon hangs in the frame's pinned list, apart from its main children; the PinGlyph added
    // to the text below refers to this same node and gives it its place among the words.
    frame->AddChildBack(NodeChildListType::Pinned, moon);

    // The ampersand and angle brackets are markup in HTML, and the braces are markup in RTF, so a
    // writer has to escape them to keep the text intact.
    Story::GlyphString text("At the café, Zoë counted owls & <bats> {twice}.");
    text.Append(MakeCounted<Story::NoteGlyph>("Über zwölf."));
    text.Append("\nΓλαύκα, сова, フクロウ: 🦉 ").Append(MakeCounted<PinGlyph>(moon));
    // Right to left: the numbers and the closing mark belong on the left.
    text.Append("\nינשופים בלילה: 12!\nOwls of every size.\nGreetings from the owls.");
    auto const atts = MakeCounted<Story::GlyphAtts>();
    atts->language = Story::Language::Make("en-GB");
    frame->SetText(text, atts);

    auto& sheet = controller.GetTextStyleSheet();
    auto& story = frame->GetMutableStory();
    // Taken after SetText, because the paragraphs come from the text. The line breaks make five:
    // the café line is 0, the Greek one 1, the Hebrew one 2, and the two to be styled are 3 and 4.
    auto const paragraphs = story.GetParagraphs();
    for (auto const& [style, paragraph] :
         {std::pair{SizeStyle, paragraphs[3]}, std::pair{GreetingStyle, paragraphs[4]}}) {
        // The style enters the sheet before the paragraph refers to it by name.
        sheet.SetStyle(MakeCounted<Story::Style>(style, Story::Style::Type::Paragraph));
        // The range is empty, at the paragraph's start: the style name is a paragraph attribute,
        // so no characters need to be covered.
        story.FormatText({story, {paragraph.range.begin, paragraph.range.begin}},
                         *Story::MakeDelta(Story::ParagraphAtt::String::StyleName, style));
    }
    return frame;
}

void DescribeBook(CommandQueue& queue)
{
    // The class selectors repeat the two style names letter for letter. Renaming a style constant
    // without changing this text would leave its rule matching nothing.
    queue.Execute(MakeCounted<Commands::AddCssFileCommand>(MakeCounted<EPub::CSSFile>(
        "book.css", "body > p { color: navy }\np.Größe { font-size: 150% }\np.Grüße { font-style: italic }")));

    auto const cover = MakeCounted<EPubCoverInfo>();
    // The cover is kept as the bytes of the SVG text itself, not as a path to a file.
    cover->image.assign(CoverImage.begin(), CoverImage.end());
    cover->description = "The moon in a night sky";
    queue.Execute(MakeCounted<Commands::SetEPubCoverInfoCommand>(cover));

    auto const metadata = MakeCounted<EPub::AccessibilityMetadata>();
    metadata->summary = "Every picture is described.";
    metadata->accessModes = {"textual", "visual"};
    metadata->features = {"alternativeText"};
    metadata->hazards = {"none"};
    queue.Execute(MakeCounted<Commands::SetDocumentAccessibilityMetadataCommand>(metadata));
}

void Play(std::filesystem::path const& outputFolder)
{
    auto const controller = DocumentController::Create({0, 0, 300, 200});
    auto const selection = Selection::CreateWithSingleObject(AddStory(*controller));
    DescribeBook(controller->GetQueue());
    DrawDocument(*controller, outputFolder / "story.png", /*zoom*/ 2);
    for (char const* name : {"story.rtf", "story.txt", "story.htm", "story.epub"}) {
        auto const path = (outputFolder / name).string();
        // The command gets no separate format; the extension of the path is all that differs
        // between the four runs.
        auto const command = MakeCounted<Commands::ExportStoryCommand>(selection, path);
        controller->GetQueue().Execute(command);
        // A failed export is reported through the result, so it must be asked for. The exception
        // reaches main, which prints it and ends the tour with a failure code.
        if (auto const result = command->GetExportResult(); result != Commands::ExportResult::Success)
            throw Kernel::Exception("Exporting " + path + " gave the result " +
                                    std::to_string(static_cast<int>(result)));
        std::cout << "Wrote " << path << '\n';
    }
}

Scene const scene(100, "Story export", Play);

} // namespace
