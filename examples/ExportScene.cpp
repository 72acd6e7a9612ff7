#include "commands/export/AddCssFileCommand.h"
#include "commands/export/ExportStoryCommand.h"
#include "commands/export/SetDocumentAccessibilityMetadataCommand.h"
#include "commands/export/SetEPubCoverInfoCommand.h"
#include "examples/Tour.h"
#include "platform/document/PinGlyph.h"
#include "platform/document/TextNode.h"
#include "platform/story/NoteGlyph.h"

namespace {

using Kernel::MakeCounted;

constexpr std::string_view CoverImage = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 60 90">
<rect width="60" height="90" fill="navy"/><circle cx="30" cy="35" r="18" fill="gold"/></svg>)";

Kernel::Counted<FrameTextNode> AddStory(DocumentController& controller)
{
    auto const frame = MakeCounted<FrameTextNode>(Kernel::RectT<double>{10, 10, 290, 190});
    frame->SetUserDescription("Night birds");
    controller.GetCurrentSpread()->AddChildBack(NodeChildListType::Main, frame);

    auto const moon = MakeCounted<ShapeNode>(ShapeNode::Kind::Ellipse, Kernel::RectT<double>{0, 0, 16, 16});
    moon->SetUserDescription("The full moon");
    moon->SetBrushFillDescriptor(MakeCounted<Renderer::FillDescriptor>(Renderer::Colour{1, 0.8f, 0}));
    frame->AddChildBack(NodeChildListType::Pinned, moon);

    Story::GlyphString text("At the café, Zoë counted owls & <bats> {twice}.");
    text.Append(MakeCounted<Story::NoteGlyph>("Über zwölf."));
    text.Append("\nΓλαύκα, сова, フクロウ: 🦉 ").Append(MakeCounted<PinGlyph>(moon));
    auto const atts = MakeCounted<Story::GlyphAtts>();
    atts->language = Story::Language::Make("en-GB");
    frame->SetText(text, atts);
    return frame;
}

void DescribeBook(CommandQueue& queue)
{
    queue.Execute(
        MakeCounted<Commands::AddCssFileCommand>(MakeCounted<EPub::CSSFile>("book.css", "body > p { color: navy }")));

    auto const cover = MakeCounted<EPubCoverInfo>();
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
    for (char const* name : {"story.rtf", "story.txt", "story.htm", "story.epub"}) {
        auto const path = (outputFolder / name).string();
        auto const command = MakeCounted<Commands::ExportStoryCommand>(selection, path);
        controller->GetQueue().Execute(command);
        if (auto const result = command->GetExportResult(); result != Commands::ExportResult::Success)
            throw Kernel::Exception("Exporting " + path + " gave the result " +
                                    std::to_string(static_cast<int>(result)));
        std::cout << "Wrote " << path << '\n';
    }
}

Scene const scene(100, "Story export", Play);

} // namespace
