/*
 * Exports the story of the first selected text frame in the format that the path's extension
 * names. RTF and plain text are made whole as one string and written in a single step, while EPUB
 * and HTML go through an exporter that calls back for pins, note numbers, paragraph numbers,
 * fields and localised strings. Those callbacks share one store of composed stories, which grows
 * as the exporter meets nested frames. Anchors and page starts are registered before the story is
 * exported, and the exporter is ended even after a failure, so that its problem can be read last.
 */
#include "commands/export/ExportStoryCommand.h"

#include "platform/document/export/FlowingEPubHelpers.h"
#include "platform/document/selection/TextSelection.h"
#include "platform/document/text/AnchorVisitor.h"
#include "platform/epub/FlowingEPubExporter.h"
#include "platform/story/StoryWriters.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace Commands {
namespace {

// The one document name of the export: anchors, pages and the story itself must all use it, or the
// registered places would belong to another document than the text.
constexpr char const* DocumentName = "Story1.xhtml";

/// A backslash separates folders on every system.
Kernel::String GetExtension(Kernel::String const& path)
{
    // Searching for separators along with the dot keeps a dot in a folder's name from counting: in
    // "a.b/c" the last hit is the slash, so the result is empty. A path that is nothing but ".rtf"
    // has its dot at 0 and yields no extension either.
    auto const last = path.find_last_of("./\\");
    return last != Kernel::String::npos && last > 0 && path[last] == '.' ? path.substr(last + 1) : "";
}

enum class Format
{
    None,
    Rtf,
    Text,
    Book,
    Html,
};

/// By the path's extension, compared as it stands: "a.RTF" and "a.html" name no format.
Format ChooseFormat(Kernel::String const& path)
{
    static constexpr std::pair<std::string_view, Format> Extensions[]{
        {"rtf", Format::Rtf},
        {"txt", Format::Text},
        {"epub", Format::Book},
        {"htm", Format::Html},
    };
    auto const extension = GetExtension(path);
    auto const found =
        std::ranges::find(Extensions, std::string_view(extension), &std::pair<std::string_view, Format>::first);
    return found != std::end(Extensions) ? found->second : Format::None;
}

// The problem text is set on success too, so callers must judge by the result and not by whether
// the text is empty.
ExportResult WriteFile(Kernel::String const& path, Kernel::String const& content, std::string& problem)
{
    Kernel::File file;
    if (!file.Open(path)) {
        problem = file.GetProblem();
        return ExportResult::OpenFailed;
    }
    file.Write(Kernel::AsBytes(content));
    // The result of Close decides between success and failure, so the file is closed here rather
    // than left to the destructor, and the problem is read only afterwards.
    bool const written = file.Close();
    problem = file.GetProblem();
    return written ? ExportResult::Success : ExportResult::WriteFailed;
}

Kernel::String MakeRtf(DocumentController const& controller, TextNode const& frame)
{
    double const pointsScale = controller.GetDocument()->GetResolution() / PointsPerInch;
    // Document units in one point of the text's own scale. With a resolution of twice
    // PointsPerInch and a scale of 0.5 this gives 2 / 0.5 = 4; a scale of 0 counts as 1 to avoid
    // dividing by it.
    auto const unitsPerPoint = [&](double uiScale) { return pointsScale / (uiScale == 0 ? 1 : uiScale); };
    auto const uiScale = frame.GetTextUiScale();
    return StoryToRtf(frame.GetStory(), controller.GetTextStyleSheet(), frame.GetFieldDataSource(),
                      unitsPerPoint(uiScale.xx), unitsPerPoint(uiScale.yy));
}

/// The stories that an export has met, each composed once, through the first node met of it, when it is first
/// asked for: most stories have no notes or numbered paragraphs, and the export needs no layout of them.
class ComposedStories
{
public:
    // A story that is already known keeps its first node, and with it any composition made so far.
    void Add(TextNode const& node) { m_stories.try_emplace(&node.GetStory(), &node, nullptr); }

    /// Null for any other story.
    Story::ComposedStory const* Find(Story::Story const& story)
    {
        auto const found = m_stories.find(&story);
        if (found == m_stories.end())
            return nullptr;
        // Bound by reference, so the composition made below stays in the map and later calls reuse
        // it.
        auto& [node, composed] = found->second;
        if (!composed)
            composed = node->MakeComposedStory();
        return composed.Get();
    }

private:
    // The nodes stay in the document while it is exported.
    std::unordered_map<Story::Story const*, std::pair<TextNode const*, Kernel::Counted<Story::ComposedStory const>>>
        m_stories;
};

/// The callbacks refer to the arguments.
EPub::HtmlExporter::Callbacks MakeCallbacks(EPub::HtmlExporter& exporter, DocumentController const& controller,
                                            TextNode const& frame, ComposedStories& stories)
{
    // The exporter, the controller, the frame and the stories must all outlive the last call that
    // can reach a callback.
    EPub::HtmlExporter::Callbacks callbacks;
    // Nodes that the pin handler reports join the stories here. Until that has happened, a nested
    // story's notes get number 0, its paragraphs no numberer and its fields empty text.
    callbacks.handlePin = [&](Story::PinInterface const& pin) {
        FlowingEPubHelpers::HandlePin(pin, exporter, controller.GetProfiles(),
                                      [&](TextNode const& node) { stories.Add(node); });
    };
    callbacks.writesPinAsImage = FlowingEPubHelpers::WritesPinAsImage;
    callbacks.getNoteNumber = [&](Story::Glyph const& note, Story::StoryPos const& position) {
        auto const* const composed = stories.Find(position.GetStory());
        return composed ? composed->GetNoteNumber(note) : 0;
    };
    callbacks.getNumberer = [&](Story::StoryPos const& position) {
        auto const* const composed = stories.Find(position.GetStory());
        return composed ? composed->MakeNumberer(position)->Clone() : nullptr;
    };
    // Fields of nested stories expand with the data source of the exported frame, not with one of
    // their own.
    callbacks.getFieldText = [&](Story::FieldGlyph const& field, Story::StoryPos const& position) {
        return stories.Find(position.GetStory()) ? field.Expand(frame.GetFieldDataSource()) : "";
    };
    callbacks.getLocalisedString = [&](Kernel::String const& key, Story::Language const* language,
                                       Kernel::String const& fallback) {
        auto const text = controller.GetDocument()->GetLocalisableStrings().LookupString(language, key);
        return text.empty() ? Story::GlyphString(fallback) : text;
    };
    return callbacks;
}

// Gathers the anchors that the visitor finds from the frame on, each with its position.
void RegisterAnchors(EPub::AnchorRegistry& registry, TextNode& frame)
{
    AnchorVisitor visitor;
    visitor.Visit(&frame);
    for (auto const& instance : visitor.GetAnchors())
        registry.RegisterAnchor(DocumentName, instance.anchor, instance.position);
}

/// A page starts with the first frame of the flow that lies on it.
void RegisterPages(EPub::AnchorRegistry& registry, DocumentNode const& document, TextNode const& frame)
{
    // Frames and starts are parallel lists: entry i of the starts is where the text of frame i
    // begins.
    auto const frames = frame.GetFlowFrames();
    // The starts are known once the last frame is begun, however much text overflows it.
    Story::CompositionEndConditions conditions;
    conditions.lastFrameBegun = true;
    auto const starts = frame.GetFrameStarts(*frame.MakeComposedStory(conditions));
    std::set<int> registered;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        auto const* const spread = frames[i]->GetSpread();
        if (!spread || !spread->IsWithin(document))
            continue;
        // A frame on the page with index 1 of a spread whose first page is 4 lies on page 5.
        int const page = spread->GetFirstPageIndex() + spread->GetPageIndexOfBox(frames[i]->GetSpreadBaseBox());
        // Frames are taken in flow order, so of two frames on one page the first registers its
        // start and the second is passed over.
        if (registered.insert(page).second)
            registry.RegisterPage(DocumentName, page, document.GetFormattedPageNumber(page), starts[i]);
    }
}

} // namespace

// The exporter type decides between EPUB and HTML; everything after construction runs through the
// HtmlExporter base. The language is that of the story's first glyph.
template <class Exporter>
void ExportStoryCommand::ExportBook(TextNode& frame)
{
    Exporter exporter(FlowingEPubHelpers::ExportSettingsForDocument(
        m_path, *GetDocumentController(), CachedInterfaceCast<EPub::FlowingEPubOptions>(m_options),
        frame.GetStory().gbegin().GetGlyphAtts()->language, frame));
    DoExport(exporter, frame);
}

void ExportStoryCommand::Do()
{
    SetDirection(Direction::Do);
    auto const frame = GetFirstFrameTextNode(GetSelection());
    if (!frame)
        return;

    // Set before the switch because an unknown extension assigns no result of its own. The problem
    // is cleared so that text from an earlier run does not linger.
    m_result = ExportResult::WriteFailed;
    m_problem.clear();
    switch (ChooseFormat(m_path)) {
    case Format::Rtf:
        m_result = WriteFile(m_path, MakeRtf(*GetDocumentController(), *frame), m_problem);
        break;
    case Format::Text:
        m_result = WriteFile(m_path, StoryToText(frame->GetStory(), frame->GetFieldDataSource()), m_problem);
        break;
    case Format::Book:
        ExportBook<EPub::FlowingEPubExporter>(*frame);
        break;
    case Format::Html:
        ExportBook<EPub::HtmlExporter>(*frame);
        break;
    case Format::None:
        m_problem = "the path's extension names no format: rtf, txt, epub or htm";
        break;
    }
}

void ExportStoryCommand::DoExport(EPub::HtmlExporter& exporter, TextNode& frame)
{
    auto const controller = GetDocumentController();
    auto const& story = frame.GetStory();
    ComposedStories stories;
    // The frame's own story has to be known before the export, since only nested ones are added by
    // the pin callback.
    stories.Add(frame);
    exporter.SetCallbacks(MakeCallbacks(exporter, *controller, frame, stories));
    RegisterAnchors(exporter.GetAnchorRegistry(), frame);
    RegisterPages(exporter.GetAnchorRegistry(), *controller->GetDocument(), frame);

    bool const exported = exporter.Open(m_path) && exporter.ExportStory(story, DocumentName);
    // End stands first in the condition so that it runs even when opening or exporting failed; the
    // other way round, short-circuiting would skip it.
    m_result = exporter.End() && exported ? ExportResult::Success : ExportResult::WriteFailed;
    m_problem = exporter.GetFileProblem();
}

} // namespace Commands
