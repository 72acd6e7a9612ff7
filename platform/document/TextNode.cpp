/*
 * Implements the nodes that show text, several of which can share one story through a counted flow
 * that lists its frames by raw pointer in the order of their places. SetFlow puts a node into a
 * flow, and the destructor takes it out again. Whatever needs laid-out text composes the story
 * afresh through all the flow's frames in the node's own tree, then picks its own frame by index.
 * A node made for a stream has no flow until Load has run, so calls that read the story must wait
 * for that.
 */
#include "platform/document/TextNode.h"

#include "platform/document/DocumentNode.h"
#include "platform/document/editing/ChangeResult.h"
#include "platform/kernel/Properties.h"

#include <cmath>

CORVANE_REGISTER(FrameTextNode, "@FTx"_tag);
CORVANE_REGISTER(ArtTextNode, "@ATx"_tag);

namespace {

// A node without a parent is its own root, so this also works outside a document. The node must
// not be null.
Node const* GetRoot(Node const* node)
{
    while (node->GetParent())
        node = node->GetParent();
    return node;
}

// The margin is in the units of the box, so callers transform the box first and grow it
// afterwards.
Kernel::RectT<double> Grow(Kernel::RectT<double> const& box, double margin)
{
    return {box.left - margin, box.top - margin, box.right + margin, box.bottom + margin};
}

} // namespace

// This calls neither GetStoryInvalidationBox nor OnStoryChange, so a caller that edits a visible
// story has to gather the areas before and after it and note the frames.
void StoryInterface::SetText(Story::GlyphString const& text, Kernel::Counted<Story::GlyphAtts const> const& atts,
                             Kernel::Counted<Story::ParagraphAtts const> const& paragraphAtts)
{
    auto& story = GetMutableStory();
    story.ReplaceText(story.GetClientAll(), {});
    Story::GlyphSink sink(story);
    sink.SetGlyphAtts(atts ? atts : Story::GlyphAtts::GetDefault());
    sink.SetParagraphAtts(paragraphAtts ? paragraphAtts : Story::ParagraphAtts::GetDefault());
    for (auto const& glyph : text)
        sink.Add(glyph);
    sink.Flush();
}

TextNode::TextNode(Kernel::Counted<Story::Story> story, Kernel::Counted<Story::Frame> frame)
    : TextNode(Kernel::MadeForStream{}, std::move(frame))
{
    // The delegated constructor has finished by now, so if this throws, the destructor still runs
    // and takes the node out of its flow.
    SetFlow(Kernel::MakeCounted<TextFlow>(std::move(story)), 0);
}

TextNode::TextNode(Kernel::MadeForStream, Kernel::Counted<Story::Frame> frame) : m_frame(std::move(frame))
{
    SetIncludeUntagged(true);
    UpdateRegistration(RegisteredKind::TextFrames);
}

TextNode::TextNode(TextNode const& other)
    : Kernel::Countable(), CurvesNode(other), StoryInterface(), TextFrameInterface(), m_frame(other.m_frame->Clone())
{
    // The copy becomes the sole frame of a new flow, at place 0. Copying the second of three
    // linked frames therefore yields a node that holds the whole story, not just the part shown in
    // that frame.
    SetFlow(Kernel::MakeCounted<TextFlow>(other.GetStory().Clone()), 0);
    UpdateRegistration(RegisteredKind::TextFrames);
}

// The answer follows from the node's present state, so whoever changes that state must call
// UpdateRegistration for the kinds it touches, as SetFlow does. The tests of m_flow cover nodes
// that still wait for Load.
bool TextNode::BelongsTo(RegisteredKind kind) const
{
    switch (kind) {
    case RegisteredKind::TextFrames:
        return true;
    case RegisteredKind::ReadingOrder:
        return m_flow && m_flow->IsListed(); // the frames of a story share the place of their flow
    case RegisteredKind::TextWithObjects:
        return m_flow && GetStory().HasObjectGlyphs();
    case RegisteredKind::FramesWithTables:
    case RegisteredKind::FramesWithHeadings:
        return m_flow && m_flow->MayHold(GetLandmarkOf(kind));
    // Naming these kinds instead of writing a default lets a compiler warn when a new kind has no
    // case here.
    case RegisteredKind::SpreadsToSetUp:
    case RegisteredKind::EnabledArtboards:
        break;
    }
    return false;
}

RegisteredKind TextNode::GetKindOf(Story::Landmark landmark)
{
    return landmark == Story::Landmark::Tables ? RegisteredKind::FramesWithTables : RegisteredKind::FramesWithHeadings;
}

// Any kind but FramesWithTables comes out as Headings, so ask only for the two landmark kinds, as
// BelongsTo does.
Story::Landmark TextNode::GetLandmarkOf(RegisteredKind kind)
{
    return kind == RegisteredKind::FramesWithTables ? Story::Landmark::Tables : Story::Landmark::Headings;
}

// The flow can outlive this node, since other frames and rollback notes may hold it too. Its list
// has raw pointers, so one to this node would be left dangling.
TextNode::~TextNode()
{
    if (m_flow) // a stream's node that was never loaded has none
        std::erase(m_flow->m_frames, this);
}

void TextNode::SetFlow(Kernel::Counted<TextFlow> flow, std::uint32_t place)
{
    // Only this frame is noted in each flow's list, which stays in the order of the places: a frame that has come or
    // gone unnoted since, one that nobody held, leaves the others where they belong.
    auto const placeIn = [](std::vector<TextNode*>& frames, std::uint32_t at) {
        // A frame goes in after those of an equal place: with places 0, 1, 1 and 3, a further 1
        // lands just before the 3.
        return std::ranges::upper_bound(frames, at, {}, &TextNode::m_placeInFlow);
    };
    auto& frames = flow->m_frames;
    // Room is made before anything changes, so that the insertion further down needs no memory and
    // cannot fail halfway. The added one gives an empty list its first slot: a size of 0 reserves
    // 1, a size of 1 reserves 3.
    if (frames.capacity() == frames.size())
        frames.reserve(frames.size() * 2 + 1);
    Kernel::Rollback::Keep(this, m_flow);
    Kernel::Rollback::Keep(this, m_placeInFlow);
    if (m_flow) {
        // The old flow and place are captured by value, because both members are about to change;
        // the captured pointer also keeps the old flow alive for the undo.
        Kernel::Rollback::Note(this, [this, placeIn, old = m_flow, at = m_placeInFlow]() noexcept {
            old->m_frames.insert(placeIn(old->m_frames, at), this);
        });
    }
    // The lambda copies the pointer, so it has to be noted before flow is moved into m_flow.
    Kernel::Rollback::Note(this, [this, flow]() noexcept { std::erase(flow->m_frames, this); });
    // This must come before m_flow is overwritten, while the old list can still be reached. It
    // also makes a change of place within one flow work: the node is taken out and put in again,
    // not listed twice.
    if (m_flow)
        std::erase(m_flow->m_frames, this);
    m_flow = std::move(flow);
    m_placeInFlow = place;
    // The reference is still good although flow has been moved from, because m_flow now holds the
    // same object.
    frames.insert(placeIn(frames, place), this);
    // These four kinds depend on the flow and its story, so they are refreshed once the node is
    // listed. TextFrames does not, and is registered by the constructors.
    UpdateRegistration(RegisteredKind::ReadingOrder);
    UpdateRegistration(RegisteredKind::TextWithObjects);
    UpdateRegistration(RegisteredKind::FramesWithTables);
    UpdateRegistration(RegisteredKind::FramesWithHeadings);
}

void TextNode::JoinFlowOf(TextNode const& other)
{
    // The list is sorted by place, so its last frame has the highest: after places 0, 2 and 5 this
    // node gets 6. Frames in other trees count too, which keeps their places distinct if they
    // return. The other node must have a flow, and is itself in the list, so back() is valid.
    SetFlow(other.m_flow, other.m_flow->m_frames.back()->m_placeInFlow + 1);
}

std::vector<TextNode*> TextNode::GetFlowFrames() const
{
    // The filter works on a copy, as the flow's own list must keep the frames that have another
    // root. This node always passes, so the result is never empty.
    auto frames = m_flow->m_frames;
    std::erase_if(frames, [root = GetRoot(this)](TextNode const* frame) { return GetRoot(frame) != root; });
    return frames;
}

Story::FieldDataSource const* TextNode::GetFieldDataSource() const
{
    auto const* const document = CachedInterfaceCast<DocumentNode>(GetRoot(this));
    return document ? &document->GetCustomFieldSource() : nullptr;
}

Kernel::Counted<Story::ComposedStory const>
TextNode::MakeComposedStory(Story::CompositionEndConditions const& conditions,
                            Story::FieldDataSource const* fields) const
{
    std::vector<Story::FlowFrame> frames;
    for (TextNode const* node : GetFlowFrames())
        frames.push_back({node->m_frame, node->GetTextRenderScale()});
    return Story::Compose(GetStory(), frames, fields ? fields : GetFieldDataSource(), conditions);
}

ComposedFramePtr TextNode::MakeComposedFrame() const
{
    auto const frames = GetFlowFrames();
    // The index counts in the same list that MakeComposedStory lays out, so the tree must not
    // change between the two calls.
    return {MakeComposedStory(), static_cast<std::size_t>(std::ranges::find(frames, this) - frames.begin())};
}

// Frames are matched by index, so the composed story must come from the present GetFlowFrames.
std::vector<Story::StoryPos> TextNode::GetFrameStarts(Story::ComposedStory const& composed) const
{
    std::vector starts(GetFlowFrames().size(), GetStory().gend());
    auto next = GetStory().gend();
    // Going backwards lets a frame without lines take the start of the next one that has some. If,
    // of four frames, the first starts at 0, the third at 40 and the others are empty, the starts
    // are 0, 40, 40 and the story's end.
    for (auto frame = starts.size(); frame-- > 0;) {
        auto const& columns = composed.GetFrame(frame).GetColumns();
        auto const first = std::ranges::find_if(columns, [](auto const& column) { return !column.lines.empty(); });
        if (first != columns.end())
            next = {GetStory(), first->lines.front().glyphs.front().sourceIndex};
        starts[frame] = next;
    }
    return starts;
}

Geometry::Transform TextNode::GetTextUiScale() const
{
    auto const toSpread = GetBaseToSpreadTransform() * GetTextRenderScale();
    // The length of each transformed axis is its scale, whatever the rotation: a quarter turn at
    // double size has xx 0 and yx 2, which gives 2.
    return Geometry::Transform::Scale(std::hypot(toSpread.xx, toSpread.yx), std::hypot(toSpread.xy, toSpread.yy));
}

Kernel::Counted<Geometry::PolyCurveDbl const> TextNode::GetPresentationCurves() const
{
    auto const composed = MakeComposedFrame();
    auto const curves = Kernel::MakeCounted<Geometry::PolyCurveDbl>();
    for (auto const& run : composed->MakeGlyphRuns()) {
        for (auto const& curve : run.outline->GetCurves())
            curves->Add(curve);
    }
    curves->ApplyTransform(composed->GetTextScale());
    return curves;
}

Kernel::Counted<Geometry::PolyCurveDbl const> TextNode::GetTextFrameAsCurves() const
{
    return Kernel::MakeCounted<Geometry::PolyCurveDbl>(GetBaseBox());
}

Kernel::RectT<double> TextNode::GetOwnVisibleBox(Geometry::Transform const& baseToTarget) const
{
    auto const composed = MakeComposedFrame();
    auto const textToTarget = baseToTarget * composed->GetTextScale();
    auto box = CurvesNode::GetOwnVisibleBox(baseToTarget);
    for (auto const& run : composed->MakeGlyphRuns()) {
        // The reach is added after the transform, so it has to be measured for the target, not for
        // the text's own space. Runs without a line add nothing.
        double const reach = run.atts->lineStyle ? run.atts->lineStyle->GetReach(textToTarget) : 0;
        box = Kernel::UniteBoxes(box, Grow(textToTarget.ApplyToBox(run.outline->GetBoundingBox()), reach));
    }
    return box;
}

void TextNode::GetStoryInvalidationBox(SpreadRects& rects) const
{
    // A margin in place of the exact box: a long series of edits must not compose the story once for each.
    for (TextNode const* frame : GetFlowFrames()) {
        auto const scale = frame->GetTextUiScale();
        // The larger scale keeps the margin wide enough when text is stretched unevenly: a reach
        // of 5 with scales 2 and 3 gives 15 on each side.
        auto const margin = GetStory().GetGlyphReach() * std::max(scale.xx, scale.yy);
        // The qualified call passes over the override above, which would compose the story for its
        // glyph runs.
        rects.Add(*frame, Grow(frame->CurvesNode::GetOwnVisibleBox(frame->GetBaseToSpreadTransform()), margin));
    }
}

void TextNode::OnStoryChange(ChangeResult& result) const
{
    for (TextNode* frame : GetFlowFrames())
        result.AddAffectedNode(frame);
}

void TextNode::OnTransformChange(ChangeResult& result) const
{
    if (GetParent())
        result.AddAffectedNode(GetParent());
}

void TextNode::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "@Flw"_tag, m_flow);
    out.SaveType("@Plc"_tag, m_placeInFlow);
    SaveObjectProperty(out, "@Frm"_tag, m_frame);
    CurvesNode::Save(out);
}

bool TextNode::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    Kernel::Counted<TextFlow> flow;
    std::uint32_t place = 0;
    Kernel::Counted<Story::Frame> frame;
    LoadObjectProperty(in, "@Flw"_tag, flow);
    in.LoadType("@Plc"_tag, place);
    LoadObjectProperty(in, "@Frm"_tag, frame);
    // The constructor has made a frame of the class that this node needs.
    if (!flow || !frame || frame->GetObjectClassProperties() != m_frame->GetObjectClassProperties())
        return false;
    // Insertion by place puts the frames of a flow in order whichever of them is loaded first. It
    // comes after the checks, so a refused node joins no flow.
    SetFlow(flow, place);
    m_frame = frame->Clone();
    return CurvesNode::Load(in, store, version);
}

FrameTextNode::FrameTextNode(Kernel::RectT<double> const& rect, int columns, double gutter)
    : TextNode(Kernel::MakeCounted<Story::Story>(), Kernel::MakeCounted<Story::ColumnFrame>(rect, columns, gutter))
{}

// The empty rectangle only stands in until Load, which compares the class of the loaded frame with
// this one's before replacing it.
FrameTextNode::FrameTextNode(Kernel::MadeForStream made)
    : TextNode(made, Kernel::MakeCounted<Story::ColumnFrame>(Kernel::RectT<double>{}, 1, 0))
{}

Geometry::Transform FrameTextNode::GetTextRenderScale() const
{
    Geometry::Transform scale;
    // Each ancestor's scale is applied after those below it, so they multiply: 2 on the node and 3
    // on its parent make 6.
    for (Node const* node = this; node; node = node->GetParent())
        scale = node->GetFrameTextScale() * scale;
    return scale;
}

Kernel::RectT<double> FrameTextNode::GetBaseBox() const
{
    // The cast holds because both constructors make a ColumnFrame and Load refuses a frame of
    // another class.
    return static_cast<Story::ColumnFrame const&>(GetStoryFrame()).GetRect();
}

void FrameTextNode::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "Capt"_tag, m_captionInfo);
    TextNode::Save(out);
}

bool FrameTextNode::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    LoadObjectProperty(in, "Capt"_tag, m_captionInfo);
    return TextNode::Load(in, store, version);
}

ArtTextNode::ArtTextNode(Kernel::Counted<Story::Story> story, Geometry::Point origin)
    : TextNode(std::move(story), Kernel::MakeCounted<Story::ArtFrame>(origin))
{}

ArtTextNode::ArtTextNode(Kernel::MadeForStream made)
    : TextNode(made, Kernel::MakeCounted<Story::ArtFrame>(Geometry::Point{}))
{}

Kernel::RectT<double> ArtTextNode::GetBaseBox() const
{
    // The story is composed anew at each call, so keep the result where it is needed more than
    // once.
    return MakeComposedFrame()->GetScaledTextBox();
}
