#pragma once

#include "platform/document/CurvesNode.h"
#include "platform/document/text/CaptionInfo.h"
#include "platform/document/text/TextFlow.h"
#include "platform/kernel/Rollback.h"
#include "platform/story/Composer.h"

class ChangeResult;
class SpreadRects;

/// The story that a node shows.
class CORVANE_API StoryInterface : public virtual Kernel::Countable
{
public:
    virtual Kernel::Counted<TextFlow> const& GetTextFlow() const = 0;
    Story::Story const& GetStory() const { return GetTextFlow()->GetStory(); }
    Story::Story& GetMutableStory() { return GetTextFlow()->GetStory(); }

    /// Replaces the whole story. Empty attributes stand for the defaults.
    void SetText(Story::GlyphString const& text, Kernel::Counted<Story::GlyphAtts const> const& atts = {},
                 Kernel::Counted<Story::ParagraphAtts const> const& paragraphAtts = {});

    /// Adds the areas in which the story is drawn. A change needs them from before and after it.
    virtual void GetStoryInvalidationBox(SpreadRects& rects) const = 0;
    /// Notes the frames whose text may have moved.
    virtual void OnStoryChange(ChangeResult& result) const = 0;
};

/// A composed frame, which keeps its composed story alive.
struct ComposedFramePtr
{
    Kernel::Counted<Story::ComposedStory const> story;
    std::size_t index = 0;

    Story::ComposedFrame const& operator*() const { return story->GetFrame(index); }
    Story::ComposedFrame const* operator->() const { return &story->GetFrame(index); }
};

/// The place in which a node lays its story out. Composing caches nothing, so readers on several threads may do it
/// at once.
class CORVANE_API TextFrameInterface : public virtual Kernel::Countable
{
public:
    virtual Story::Frame& GetMutableStoryFrameI() = 0;
    virtual bool IsMultiFrameTextFlow() const = 0;

    /// All frames of the flow. Fields come from the node's document, unless another source is given.
    virtual Kernel::Counted<Story::ComposedStory const>
    MakeComposedStory(Story::CompositionEndConditions const& conditions = {},
                      Story::FieldDataSource const* fields = nullptr) const = 0;
    virtual ComposedFramePtr MakeComposedFrame() const = 0;
};

/// A node that shows text. Its own fill and line are those of its frame; the glyphs have theirs in the story.
class CORVANE_API TextNode : public CurvesNode, public StoryInterface, public TextFrameInterface
{
public:
    ~TextNode() override;

    Kernel::Counted<TextFlow> const& GetTextFlow() const override { return m_flow; }
    bool BelongsTo(RegisteredKind kind) const override;
    /// The kind of the frames whose stories may hold the landmark, and back.
    static RegisteredKind GetKindOf(Story::Landmark landmark);
    static Story::Landmark GetLandmarkOf(RegisteredKind kind);
    /// The frames that share the story and lie in the same tree as this one, in the order of the flow.
    std::vector<TextNode*> GetFlowFrames() const;
    bool IsMultiFrameTextFlow() const override { return GetFlowFrames().size() > 1; }

    /// Null outside a document.
    Story::FieldDataSource const* GetFieldDataSource() const;
    Story::Frame& GetMutableStoryFrameI() override { return *m_frame; }
    Kernel::Counted<Story::ComposedStory const>
    MakeComposedStory(Story::CompositionEndConditions const& conditions = {},
                      Story::FieldDataSource const* fields = nullptr) const override;
    ComposedFramePtr MakeComposedFrame() const override;

    /// Where the text of each of GetFlowFrames starts; for a frame that it does not reach, at its end.
    std::vector<Story::StoryPos> GetFrameStarts(Story::ComposedStory const& composed) const;

    /// From the space in which the text is laid out to base space.
    virtual Geometry::Transform GetTextRenderScale() const { return {}; }
    /// How much larger than its attributes say the text appears on the spread.
    Geometry::Transform GetTextUiScale() const;

    /// The outlines of all glyphs.
    Kernel::Counted<Geometry::PolyCurveDbl const> GetPresentationCurves() const override;
    /// The outline of the frame, in base space.
    Kernel::Counted<Geometry::PolyCurveDbl const> GetTextFrameAsCurves() const;
    Kernel::Counted<Geometry::PolyCurveDbl const> CreateDefaultTextWrapCurves() const override
    {
        return Node::CreateDefaultTextWrapCurves();
    }

    void GetStoryInvalidationBox(SpreadRects& rects) const override;
    void OnStoryChange(ChangeResult& result) const override;
    /// Notes the parent, whose extent follows the node's.
    void OnTransformChange(ChangeResult& result) const;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

protected:
    TextNode(Kernel::Counted<Story::Story> story, Kernel::Counted<Story::Frame> frame);
    /// For a stream, whose Load gives the node its flow: it shows no story until then, so none is made to be let go.
    TextNode(Kernel::MadeForStream, Kernel::Counted<Story::Frame> frame);
    /// The copy has a story of its own.
    TextNode(TextNode const& other);

    Story::Frame const& GetStoryFrame() const { return *m_frame; }
    /// Leaves the present flow and becomes the last frame of the other node's.
    void JoinFlowOf(TextNode const& other);
    Kernel::RectT<double> GetOwnVisibleBox(Geometry::Transform const& baseToTarget) const override;
    void RenderContent(Renderer::BitmapRenderTarget& target, NodeRenderOptions const& options) const override;

private:
    void SetFlow(Kernel::Counted<TextFlow> flow, std::uint32_t place);

    friend class NodeRegistry;
    /// Its places in the registry of its document among the text frames, those that hold glyphs without a character,
    /// those that may hold tables of contents and those that may hold paragraphs of a named style.
    std::array<NodeRegistry::Links, 4> m_textLinks;

    Kernel::Counted<TextFlow> m_flow;
    std::uint32_t m_placeInFlow = 0;
    Kernel::Counted<Story::Frame> m_frame;
};

/// Text that wraps in the columns of a rectangle, and may run on through further frames.
class CORVANE_API FrameTextNode : public TextNode
{
    CORVANE_SERIALISABLE_FOR_STREAM(FrameTextNode)

    enum class Kind
    {
        Ordinary = 0,
        Caption = 6,
    };

    explicit FrameTextNode(Kernel::RectT<double> const& rect = {}, int columns = 1, double gutter = 0);

    Kind GetKind() const { return m_captionInfo ? Kind::Caption : Kind::Ordinary; }
    void SetCaptionInfo(Kernel::Counted<CaptionInfo const> info)
    {
        Kernel::Rollback::Assign(this, m_captionInfo, std::move(info));
    }

    /// Gives up this frame's story and continues that of the other, after its last frame.
    void LinkAfter(FrameTextNode const& other) { JoinFlowOf(other); }

    Geometry::Transform GetTextRenderScale() const override;
    Kernel::RectT<double> GetBaseBox() const override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

protected:
    Kernel::Counted<Node> CloneWithoutChildren() const override { return Kernel::MakeCounted<FrameTextNode>(*this); }

private:
    explicit FrameTextNode(Kernel::MadeForStream);

    Kernel::Counted<CaptionInfo const> m_captionInfo;
};

/// Free-standing text, which is as large as its lines.
class CORVANE_API ArtTextNode : public TextNode
{
    CORVANE_SERIALISABLE_FOR_STREAM(ArtTextNode)

    /// The origin is the start of the first baseline.
    explicit ArtTextNode(Kernel::Counted<Story::Story> story = Kernel::MakeCounted<Story::Story>(),
                         Geometry::Point origin = {});

    Kernel::RectT<double> GetBaseBox() const override;

protected:
    Kernel::Counted<Node> CloneWithoutChildren() const override { return Kernel::MakeCounted<ArtTextNode>(*this); }

private:
    explicit ArtTextNode(Kernel::MadeForStream);
};
