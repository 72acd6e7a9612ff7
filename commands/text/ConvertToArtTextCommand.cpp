/*
 * Builds art text from the composed columns of a text frame, so that the new nodes copy the glyphs
 * as they were laid out. Receive sends a frame to the step for the current direction; in Do that
 * is a test by CanConvert, a replacement from MakeReplacement and the swap by the helper. The
 * replacements gather in m_replacements on the way and become the new selection once the base
 * class is done. Undo and Redo swap the stored objects and then apply the selection that goes with
 * them.
 */
#include "commands/text/ConvertToArtTextCommand.h"

#include "platform/document/DocumentController.h"
#include "platform/document/GroupNode.h"
#include "platform/document/interfaces/ObjectStyle.h"
#include "platform/document/selection/TextSelection.h"
#include "platform/kernel/Properties.h"

namespace Commands {
namespace {

constexpr double IdentityTolerance = 1e-6;

bool IsMultiFrame(Node const* node)
{
    auto const* const frame = CachedInterfaceCast<TextFrameInterface>(node);
    return frame && frame->IsMultiFrameTextFlow();
}

/// A frame in a symbol's instance is judged with all frames that it is linked to.
bool CanConvert(FrameTextNode const& frame)
{
    // Stored links may form a ring.
    std::unordered_set<Node const*> seen;
    // Climbs to the head of the chain of links. With A linked to B and B to A, the second
    // insertion of A fails and the walk stops there instead of going round for ever.
    Node const* top = &frame;
    while (top->GetLinkMaster() && seen.insert(top).second)
        top = top->GetLinkMaster();

    // The kind is read at the head of the chain, so an instance linked to a caption is refused
    // too. A head of another type gives null and skips this test.
    auto const* const topFrame = CachedInterfaceCast<FrameTextNode>(top);
    if (topFrame && topFrame->GetKind() == FrameTextNode::Kind::Caption)
        return false;
    return !IsMultiFrame(&frame) && !IsMultiFrame(top) && std::ranges::none_of(top->GetLinkedNodes(), IsMultiFrame);
}

/// Fields and filler text give way to the characters that they show.
bool IsCarriedOver(Story::ComposedGlyph const& composed, bool& fillerTextSeen)
{
    using Story::CompositionFlag;
    // Glyphs that are not source glyphs are judged by the last source glyph before them, so the
    // flag must outlive this call. A filler glyph sets it and is itself dropped; the
    // FillerExpansion glyphs after it are kept until another source glyph resets it.
    if (composed.IsSource())
        fillerTextSeen = IsFillerTextGlyph(*composed.glyph);
    auto const expansion = fillerTextSeen ? CompositionFlag::FillerExpansion : CompositionFlag::FieldExpansion;
    bool const taken = composed.IsSource() ? !fillerTextSeen : (composed.flags & expansion) != 0;
    return taken && !(composed.flags & CompositionFlag::LayoutOnly);
}

Kernel::Counted<Story::Story> MakeStory(Story::ComposedColumn const& column, bool& fillerTextSeen)
{
    auto const story = Kernel::MakeCounted<Story::Story>();
    Story::GlyphSink sink(*story);
    for (auto const& line : column.lines) {
        sink.SetParagraphAtts(line.paragraphAtts);
        for (auto const& composed : line.glyphs) {
            if (IsCarriedOver(composed, fillerTextSeen)) {
                sink.SetGlyphAtts(composed.atts);
                sink.Add(composed.glyph->Clone());
            }
        }
        // A line that merely wrapped has no break in its glyphs and would run on into the next
        // one, so it gets a separator. A line that ends in a hard break needs no second one.
        if (!line.IsHardBreak())
            sink.Add(Story::LineSeparator);
    }
    sink.Flush();
    return story;
}

Kernel::Counted<ArtTextNode> MakeNewNode(FrameTextNode const& frame, Story::ComposedColumn const& column,
                                         bool& fillerTextSeen)
{
    // The caller skips a null node, so an empty column leaves no trace.
    if (column.empty())
        return nullptr;
    auto const story = MakeStory(column, fillerTextSeen);
    auto const scale = frame.GetTextRenderScale();
    // The frame's text scale is worked into the glyph attributes and, below, into the origin. A
    // scale within the tolerance of 1 leaves the attributes as they are.
    if (!scale.IsIdentity(IdentityTolerance))
        story->FormatText(story->GetAll(), Story::TransformDelta(scale));

    auto const node = Kernel::MakeCounted<ArtTextNode>(story, scale.Apply(column.GetArtOrigin()));
    ObjectStyle style;
    style.Set(frame);
    style.Apply(*node);
    node->SetTransform(frame.GetTransform());
    // Children are cloned because the frame needs its own again on Undo. With two columns, each of
    // the two nodes gets a set of copies.
    for (auto const list : AllChildLists) {
        if (list == NodeChildListType::Pinned)
            continue;
        for (auto const& child : frame.GetChildren(list))
            node->AddChildBack(list, child->Clone());
    }
    return node;
}

/// Empty when the frame shows no text.
Kernel::Counted<Node> MakeReplacement(FrameTextNode const& frame)
{
    auto const group = Kernel::MakeCounted<GroupNode>();
    auto const composed = frame.MakeComposedFrame();
    // Shared by all columns, since filler text that starts in one may go on in the next.
    bool fillerTextSeen = false;
    for (auto const& column : composed->GetColumns()) {
        if (auto const node = MakeNewNode(frame, column, fillerTextSeen))
            group->AddChildBack(NodeChildListType::Main, node);
    }
    // Three columns of which one is empty give a group of two. A single node is taken out of the
    // group and returned bare, and no node at all gives null.
    if (group->CountChildren() > 1)
        return group;
    return group->HasChildren() ? group->GetFirstChild()->RemoveFromParent() : nullptr;
}

} // namespace

// A first test on one frame; DoReplaceObject repeats it for each frame that it receives.
bool ConvertToArtTextCommand::CanApplyTo(Kernel::Counted<Selection const> const& selection)
{
    auto const frame = GetFirstFrameTextNode(selection);
    return frame && CanConvert(*frame);
}

void ConvertToArtTextCommand::Do()
{
    GetReplacements().clear();
    // Must exist before the base class runs, because DoReplaceObject adds to it. The exchange
    // below empties it again.
    m_replacements = Kernel::MakeCounted<MutableSelection>();
    SelectionCommand::Do();
    m_selections.Select(*this, std::exchange(m_replacements, {})->CloneImmutable());
}

void ConvertToArtTextCommand::Undo()
{
    SelectionCommand::Undo();
    RelinkInstances();
    // Comes last, when the objects that the old selection names are back in the document.
    m_selections.Apply(*this);
}

void ConvertToArtTextCommand::Redo()
{
    SelectionCommand::Redo();
    m_selections.Apply(*this);
}

void ConvertToArtTextCommand::Receive(Kernel::NonCounted<FrameTextNode> frame)
{
    if (GetDirection() == Direction::Do)
        DoReplaceObject(*frame);
    else if (GetDirection() == Direction::Undo)
        UndoReplaceObject(*frame, *this);
    else if (GetDirection() == Direction::Redo)
        RedoReplaceObject(*frame, *this);
}

void ConvertToArtTextCommand::DoReplaceObject(FrameTextNode& frame)
{
    // A frame inside one that has just been replaced has left the document with it.
    bool const inDocument = frame.IsWithin(*GetDocumentController()->GetDocument());
    auto const replacement = inDocument && CanConvert(frame) ? MakeReplacement(frame) : nullptr;
    if (!replacement) {
        DontReplaceObject(frame, *this);
        return;
    }
    replacement->SetUserDescription(frame.GetDescription());
    ObjectReplacementCommandHelper::DoReplaceObject(frame, *replacement, *this);
    auto& item = m_replacements->AddSelectable(replacement);
    // A lone art text node gets a text selection at 0. A group is not a TextNode and is selected
    // as an object.
    if (CachedInterfaceCast<TextNode>(replacement))
        SetTextSubSelection(item, Kernel::MakeCounted<TextSelection>(0));
}

void ConvertToArtTextCommand::Notify(Kernel::NotificationList& notifications)
{
    m_selections.Notify(*this, notifications);
    NotifyDoRedo(notifications, GetDocumentController(), IsPreview());
}

void ConvertToArtTextCommand::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "OldS"_tag, m_selections.oldSelection);
    SaveObjectProperty(out, "NewS"_tag, m_selections.newSelection);
    SaveDetachedLinks(out);
    SelectionCommand::Save(out);
}

bool ConvertToArtTextCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    m_selections.Load(in);
    LoadDetachedLinks(in);
    ForgetJournal();
    return SelectionCommand::Load(in, store, version);
}

} // namespace Commands
