/*
 * Builds one small document with many kinds of content, so that a test can try a step on shapes,
 * groups, linked instances, texts, artboards, layers and data merge together. MakeMixedDocument
 * makes a temporary builder, whose Build fills a single controller through one method after
 * another. The order matters: the texts mark topics and show fields that must have been set up,
 * and the reading order numbers nodes that the shape method added. Topics and the anchor are
 * members because several methods or glyphs share the same objects.
 */
#include "tests/support/MixedDocument.h"

#include "platform/document/ArtboardNode.h"
#include "platform/document/CompoundCurveNode.h"
#include "platform/document/CorvaneController.h"
#include "platform/document/GroupNode.h"
#include "platform/document/ImageNode.h"
#include "platform/document/RasterNode.h"
#include "platform/document/TextNode.h"
#include "platform/document/artboards/SlicePage.h"
#include "platform/document/datamerge/DataMergeSource.h"
#include "platform/document/text/PinGlyph.h"
#include "platform/kernel/PropType.h"
#include "platform/raster/PixelAccessor.h"
#include "platform/raster/Transfer.h"
#include "platform/stock/AlterTocCommand.h"
#include "platform/story/CrossReference.h"
#include "platform/story/Delta.h"
#include "platform/story/IndexMarkGlyph.h"
#include "tests/support/Outlines.h"

#include <cstring>

namespace Testing {
namespace {

using Kernel::Counted;
using Kernel::MakeCounted;

/// Builds the document, one method for each kind of content.
class MixedDocumentBuilder
{
public:
    /// So that defaults which earlier documents set do not reach this one.
    static Counted<DocumentController> CreateWithPlainDefaults()
    {
        // Has to come before Create to have an effect on the new document. The reset is made on
        // the application's one instance, so it stays in force after this builder is gone.
        CorvaneController::GetInstance().SetDocumentDefaults({});
        return DocumentController::Create({0, 0, PageWidth, PageHeight});
    }

    // Meant for one call on each builder, since every method adds to the same document.
    Counted<DocumentController> Build()
    {
        m_document.SetUserDescription("Mixed");
        SpreadNode& first = *m_controller->GetCurrentSpread();
        AddShapes(first);
        AddGroups(first);
        AddSymbols(first);
        AddBoxContents(first);
        // Goes before the linked text, which marks the foot of the deep chain: that pointer is
        // null until this call sets it.
        AddFieldsAndTopics();
        // Two pages make this spread 128 wide, so the texts placed from x 66 to 126 lie on its
        // second page.
        SpreadNode& text = AddSpread(2);
        AddLinkedText(text, first);
        AddTablesOfContents(text);
        AddArtboards(AddSpread(1));
        AddLayers(AddSpread(1));
        // Runs after the last AddSpread, as a spread added later would get no slice page.
        for (auto const& spread : m_document.GetSpreads())
            spread->SetSlicePage(MakeCounted<SlicePage>());
        AddDataMerge();
        AddReadingOrder(first);
        return m_controller;
    }

private:
    using Box = Kernel::RectT<double>;
    using Transform = Geometry::Transform;

    static constexpr double PageWidth = 64;
    static constexpr double PageHeight = 48;

    // The returned reference stays good after the local pointer is gone because the parent's list
    // holds the node. It is valid only as long as the parent keeps the child.
    template <class N, class... Arguments>
    static N& Add(Node& parent, Arguments&&... arguments)
    {
        auto const node = MakeCounted<N>(std::forward<Arguments>(arguments)...);
        parent.AddChildBack(NodeChildListType::Main, node);
        return *node;
    }

    // Makes new descriptors on each call, so no two shapes share a line or fill object through
    // this method.
    static CurvesNode& Paint(CurvesNode& shape)
    {
        auto const line = MakeCounted<Renderer::LineStyleDescriptor>(MakeCounted<Renderer::LineStyle>(0.7));
        line->SetScaleWithObject(true);
        shape.SetLineStyleDescriptor(line);
        shape.SetPenFillDescriptor(MakeCounted<Renderer::FillDescriptor>(Renderer::Colour{}));
        shape.SetBrushFillDescriptor(MakeCounted<Renderer::FillDescriptor>(Renderer::Colour{1, 0.5F, 0}));
        return shape;
    }

    static CurvesNode& AddBox(Node& parent, Box const& box)
    {
        return Paint(Add<ShapeNode>(parent, ShapeNode::Kind::Rectangle, box));
    }

    SpreadNode& AddSpread(int pages)
    {
        return Add<SpreadNode>(m_document, Box{0, 0, PageWidth * pages, PageHeight}, pages);
    }

    static void AddShapes(Node& spread)
    {
        CurvesNode& box = AddBox(spread, {2, 2, 22, 22});
        box.AddMetadataValueForKey("alt", "A box");
        box.AddMetadataValueForKey("alt", "Orange");
        AddBox(box, {4, 4, 8, 8}).SetMarkAsDecoration(true);

        CurvesNode& ellipse = Paint(Add<ShapeNode>(spread, ShapeNode::Kind::Ellipse, Box{12, 12, 34, 30}));
        // Goes into the clip list, which Add does not serve, and gets no paint. The clip ends at x
        // 30 and y 26 while the ellipse reaches 34 and 30, so its right and lower edges are cut.
        ellipse.AddChildBack(NodeChildListType::Clip,
                             MakeCounted<ShapeNode>(ShapeNode::Kind::Rectangle, Box{10, 10, 30, 26}));

        // The second rectangle lies wholly inside the first.
        Paint(Add<PolyCurveNode>(spread, MakeRectangles({{20, 4, 44, 28}, {26, 10, 32, 16}}))).SetContourOffset(1);
        // Left without Paint, so that one curve keeps the line and fill it is constructed with.
        Add<PolyCurveNode>(spread, MakePath({{0, 15}, {50, 18}, {25, 0}}));

        CurvesNode& compound = Paint(Add<CompoundCurveNode>(spread));
        AddBox(compound, {36, 20, 56, 40});
        // The subtracted box, 42 to 48 by 26 to 32, lies inside the first one, 36 to 56 by 20 to
        // 40, so the result has a hole rather than a cut edge.
        AddBox(compound, {42, 26, 48, 32}).SetCompoundOperation(CompoundOperation::Subtract);
    }

    /// The transforms have no exact inverses.
    static void AddGroups(Node& spread)
    {
        auto& outer = Add<GroupNode>(spread);
        // A step that went back by applying an inverse would return slightly different numbers,
        // which a comparison of saved bytes shows. Only restoring the stored matrix gives the same
        // bytes.
        outer.SetTransform({0.9, 0.1, 3.3, -0.1, 0.7, 11});
        AddBox(outer, {0, 10, 15, 25});
        auto& inner = Add<ConstraintsGroupNode>(outer);
        // One third has no exact binary form. The box below, 20 by 30, comes out at about 22 by 10
        // in the outer group's space.
        inner.SetTransform(Transform::Scale(1.1, 1.0 / 3));
        AddBox(inner, {5, 40, 25, 70}).SetTransformConstraints(TransformConstraints::ScaleX);
        Add<FrameTextNode>(inner, Box{0, 0, 30, 40}).SetText(Story::GlyphString("in"));
        // A group without children, for steps that walk or measure the content of groups.
        Add<GroupNode>(outer);
    }

    /// Each instance has a group of its own inside, linked to the master's.
    void AddSymbols(Node& spread)
    {
        // The master is in no spread; the document's list of symbols holds it once it is assigned
        // below. References to its parts are kept so that each instance can link child to child.
        auto const symbol = MakeCounted<GroupNode>();
        Node& part = AddBox(*symbol, {0, 0, 6, 6});
        auto& nested = Add<GroupNode>(*symbol);
        nested.SetTransform(Transform::Translation(1, 1));
        Node& nestedPart = AddBox(nested, {0, 0, 3, 2});
        Node& nestedOther = AddBox(nested, {1, 2, 4, 4});
        // Replaces the whole list. The second symbol is empty and has no instance.
        m_document.EditSymbols() = {symbol, MakeCounted<GroupNode>()};
        for (double const x : {8.0, 40.0}) {
            auto& instance = Add<GroupNode>(spread);
            instance.SetTransform(Transform::Translation(x, 38));
            instance.SetLinkMaster(symbol);
            AddBox(instance, {0, 0, 6, 6}).SetLinkMaster(&part);
            auto& group = Add<GroupNode>(instance);
            // Transform and boxes repeat the master's, so that each instance starts out equal to
            // what it is linked to.
            group.SetTransform(nested.GetTransform());
            group.SetLinkMaster(&nested);
            AddBox(group, {0, 0, 3, 2}).SetLinkMaster(&nestedPart);
            AddBox(group, {1, 2, 4, 4}).SetLinkMaster(&nestedOther);
        }
    }

    /// A cloud-synced node whose box contents hold two nodes.
    static void AddBoxContents(Node& spread)
    {
        auto& synced = Add<CloudSyncedNode>(spread);
        synced.SetTransform(Transform::Translation(20, 30));
        AddBox(synced, {0, 0, 5, 5});
        // These go to the box contents list, apart from the main child above. The two overlap
        // between x 2 and 3 and y 1 and 2, and the second reaches x 6, past the main child's right
        // edge at 5.
        for (Box const& box : {Box{1, 1, 3, 3}, Box{2, 0, 6, 2}})
            synced.AddChildBack(NodeChildListType::BoxContents,
                                MakeCounted<ShapeNode>(ShapeNode::Kind::Rectangle, box));
    }

    void AddFieldsAndTopics()
    {
        m_document.GetCustomFieldSource().AddField("a", "Author", "Ann");
        // The value holds a line break, so a field in the middle of a paragraph can show two
        // lines.
        m_document.GetCustomFieldSource().AddField("b", "Lines", "1\n2");
        m_document.AddCustomCaptionCounterType("a");
        // Birds comes before Owls, which has it as its parent. The chain below is added from the
        // top down in the same way.
        for (auto const& topic : {m_birds, m_owls, m_trees})
            m_document.GetIndex().AddTopic(topic);
        m_document.GetIndex().AddRelatedTo(m_trees, m_owls);
        m_document.GetIndex().AddRelatedTo(m_trees, m_birds);
        // A chain with room for one more level, which a step may take or pass.
        m_document.GetIndex().AddTopic(m_deepTop);
        m_deepFoot = m_deepTop;
        // Each round hangs a new topic under the last one and moves the foot down to it. With a
        // limit of 4 the loop would add Deep 1 to Deep 3, giving four topics with Deep 0.
        for (int depth = 1; depth < Kernel::MaxTreeDepth; ++depth) {
            m_deepFoot = MakeCounted<Story::IndexTopic>("Deep " + std::to_string(depth), m_deepFoot);
            m_document.GetIndex().AddTopic(m_deepFoot);
        }
    }

    // Formats at a caret, an empty range, which is enough here because the deltas passed in hold
    // paragraph attributes.
    static void Format(TextNode& node, std::size_t caret, Story::Delta const& delta)
    {
        node.GetMutableStory().FormatText({node.GetStory(), {caret, caret}}, delta);
    }

    // Gives a new glyph on each call, all with the same anchor data. The anchor itself stands in
    // the body text, so the references in the columns point into another story.
    Counted<Story::Glyph> MakeReference() const
    {
        auto const reference = MakeCounted<Story::CrossReferenceGlyph>();
        reference->SetAnchorData(m_anchor, false);
        reference->SetDisplayedText("old");
        return reference;
    }

    /// One story that runs on to another spread, and one in columns that refers to it.
    void AddLinkedText(Node& spread, Node& otherSpread)
    {
        auto& body = Add<FrameTextNode>(spread, Box{2, 2, 60, 30});
        Add<FrameTextNode>(otherSpread, Box{2, 20, 60, 46}).LinkAfter(body);
        auto const pinned = MakeCounted<ShapeNode>(ShapeNode::Kind::Ellipse, Box{0, 0, 4, 4});
        // The pinned node has to be both a child in this list and the target of a PinGlyph in the
        // text below.
        body.AddChildBack(NodeChildListType::Pinned, pinned);
        body.SetText(Story::GlyphString("Ow")
                         .Append(MakeCounted<Story::AnchorGlyph>(m_anchor))
                         .Append(MakeCounted<Story::IndexMarkGlyph>(m_owls))
                         .Append(MakeCounted<Story::CustomFieldGlyph>("a"))
                         .Append("\nby ")
                         .Append(MakeCounted<Story::CustomFieldGlyph>("b"))
                         .Append(MakeCounted<PinGlyph>(pinned))
                         .Append(MakeReference())
                         .Append(MakeCounted<Story::IndexMarkGlyph>(m_birds))
                         .Append("\nend"));
        // The sheet gets the style of this name only in AddTablesOfContents, whose tables also
        // list it as their source, so this paragraph is the heading they can find.
        Format(body, 0, *Story::MakeDelta(Story::ParagraphAtt::String::StyleName, "Heading 1"));
        // Caret 7 is in the second paragraph: two letters, three glyphs and the line break take
        // places 0 to 5, so "by" starts at 6.
        Format(body, 7,
               *Story::MakeDelta(Story::ParagraphAtt::Object::LinkedFile, MakeCounted<Story::LinkedFileAtt>("a.txt")));

        auto& columns = Add<FrameTextNode>(spread, Box{66, 2, 126, 18}, 2, 2);
        // A reference stands at the very start and another at the very end, so a step that
        // replaces displayed text works at both edges of the story.
        columns.SetText(Story::GlyphString(MakeReference())
                            .Append(" it ")
                            .Append(MakeCounted<Story::CustomFieldGlyph>("a"))
                            .Append(MakeCounted<Story::IndexMarkGlyph>(m_trees))
                            .Append(MakeReference()));
        // One story that two texts on a point show, as a stream may give it to several, marking both ends of the
        // long chain of topics.
        auto const shown = MakeCounted<Story::Story>(Story::GlyphString("l")
                                                         .Append(MakeCounted<Story::IndexMarkGlyph>(m_deepTop))
                                                         .Append("o")
                                                         .Append(MakeCounted<Story::IndexMarkGlyph>(m_deepFoot)));
        // Both nodes get the same story object, not two equal ones.
        Add<ArtTextNode>(spread, shown, Geometry::Point{70, 14});
        Add<ArtTextNode>(spread, shown, Geometry::Point{70, 40});
    }

    void AddTablesOfContents(Node& spread)
    {
        Story::StyleSheet& sheet = m_document.GetTextStyleSheet();
        sheet.SetStyle(MakeCounted<Story::Style>("Heading 1", Story::Style::Type::Paragraph));
        auto& tables = Add<FrameTextNode>(spread, Box{66, 20, 126, 46});
        tables.SetText(Story::GlyphString("1\n2\n3\n."));
        std::size_t caret = 0;
        // The carets 0, 2 and 4 are the starts of the paragraphs "1", "2" and "3", each one digit
        // and a line break long; the last paragraph, ".", gets no table. Two tables share the name
        // "a", whose styles are simply set again in the second round.
        for (std::string const name : {"a", "a", "b"}) {
            sheet.SetStyle(AlterTocCommand::MakeTocStyle(name));
            sheet.SetStyle(MakeCounted<Story::TocEntryStyle>(name + " 1", name));
            auto const toc = MakeCounted<Story::TocAtt>(name, std::vector<std::string>{"Heading 1"});
            Format(tables, caret, *Story::MakeDelta(Story::ParagraphAtt::Object::Toc, toc));
            caret += 2;
        }
    }

    /// A square one, a landscape one and a portrait one, so that a step that changes a size or an orientation has
    /// each to change.
    static void AddArtboards(Node& spread)
    {
        for (Box const& box : {Box{0, 0, 20, 20}, Box{30, 0, 56, 20}, Box{30, 25, 46, 49}}) {
            auto& artboard = Add<ArtboardNode>(spread, box);
            ArtboardProperties& properties = artboard.GetArtboardProperties();
            // The guides are given out of order, 7 before 0.1, and neither 0.1 nor 3.3 has an
            // exact binary form.
            properties.SetGuides(GridsAndGuidesInterface::Axis::X, {7, 0.1});
            properties.SetGuides(GridsAndGuidesInterface::Axis::Y, {3.3});
            properties.SetMargins({1, 2, 1, 2});
            // Placed from the artboard's corner, since children use the spread's coordinates: the
            // third artboard's box runs from 31.1, 27 to 39, 34.7.
            AddBox(artboard, {box.left + 1.1, box.top + 2, box.left + 9, box.top + 9.7});
        }
    }

    void AddLayers(Node& spread)
    {
        using Raster::Format;
        // Each bitmap in this method has its own seed, so that pixels taken from the wrong one
        // show up.
        Add<RasterNode>(spread, MakeSampleBitmap(Format::RGBA8, 12, 10, 0));
        Add<RasterNode>(spread, MakeSampleBitmap(Format::RGBA16, 8, 6, 1)).SetTransform({1.5, 0.2, 4, -0.2, 1.5, 3});
        auto& group = Add<GroupNode>(spread);
        group.SetTransform(Transform::Translation(3, 2));
        Add<RasterNode>(group, MakeSampleBitmap(Format::IA8, 8, 6, 2));
        Add<ImageNode>(spread, MakeSampleBitmap(Format::RGBA8, 4, 4, 3));
        // The selection belongs to the controller, not to the node tree. Moved by 2 and 1, the 9
        // by 7 mask covers x 2 to 11 and y 1 to 8, only a part of the 12 by 10 layer.
        m_controller->SetRasterSelection(
            MakeCounted<SelectionRasterNode>(*MakeSampleBitmap(Format::A8, 9, 7, 4), Transform::Translation(2, 1)));
    }

    void AddDataMerge()
    {
        auto const clause = [](char const* field, DataMergeRuleOperator test, char const* value) {
            return MakeCounted<DataMergeRuleClause>(field, test, value);
        };
        auto const adults = MakeCounted<DataMergeRule>(DataMergeRule::Clauses{
            clause("age", DataMergeRuleOperator::Greater, "20"), clause("name", DataMergeRuleOperator::IsOneOf, "")});
        auto const notBob =
            MakeCounted<DataMergeRule>(DataMergeRule::Clauses{clause("name", DataMergeRuleOperator::NotEqual, "Bob")});
        auto const process = MakeCounted<DataMergeProcessFilter>();
        // Bob and Di both have this age, so the clause has more than one record to match, and the
        // sort on age below meets a tie.
        process->GetRule()->GetClauses() = {clause("age", DataMergeRuleOperator::Equal, "25")};

        // The second source has a single record and no age column. Only the first one gets
        // filters, through front(), which needs this loop to have run.
        for (char const* data : {"name,age\nAnn,30\nBob,25\nCy,41\nDi,25\n", "name\nEve\n"}) {
            m_document.GetDataMergeSettings().push_back(MakeCounted<DataMergeSource>(
                MakeCounted<DataMergeMemoryFetcher>(data), MakeCounted<DataMergeCsvParser>()));
        }
        m_document.GetDataMergeSettings().front()->GetFilters() = {
            MakeCounted<DataMergeSelectedRecordsFilter>(Kernel::IndexRangeList({{0, 3}})),
            MakeCounted<DataMergeRecordValueFilter>(DataMergeRecordValueFilter::Rules{adults, notBob}), process,
            MakeCounted<DataMergeJavaScriptFilter>(), MakeCounted<DataMergeSortFilter>("age")};
    }

    /// A single article, a group of three and an empty group. The stories have no number yet.
    void AddReadingOrder(Node& spread)
    {
        // Needs at least four children; AddShapes alone gives the spread five. The first box
        // becomes article 0, and the next three shapes become article 1 with sequence numbers 0 to
        // 2.
        auto const nodes = spread.GetChildren();
        nodes.front()->SetArticleIndex(0);
        for (int member = 0; member < 3; ++member) {
            nodes[member + 1]->SetArticleIndex(1);
            nodes[member + 1]->SetSequenceIndex(member);
        }
        // Number 1 is the group numbered above, while no node has number 2.
        for (int const number : {1, 2})
            m_document.SetArticle(number, MakeCounted<ExportArticle>());
        m_document.AddCssFile(MakeCounted<EPub::CSSFile>("a.css", "p {}"), DocumentNode::AtEnd);
    }

    Counted<DocumentController> m_controller = CreateWithPlainDefaults();
    // Must stay below the controller, as members are initialised in the order of their
    // declaration. The same holds for Birds and Owls.
    DocumentNode& m_document = *m_controller->GetDocument();
    Counted<Story::IndexTopic> m_birds = MakeCounted<Story::IndexTopic>("Birds");
    Counted<Story::IndexTopic> m_owls = MakeCounted<Story::IndexTopic>("Owls", m_birds);
    Counted<Story::IndexTopic> m_trees = MakeCounted<Story::IndexTopic>("Trees");
    Counted<Story::IndexTopic> m_deepTop = MakeCounted<Story::IndexTopic>("Deep 0");
    Counted<Story::IndexTopic const> m_deepFoot;
    Counted<Story::AnchorData> m_anchor = MakeCounted<Story::AnchorData>("Owls", "a");
};

} // namespace

Counted<DocumentController> MakeMixedDocument()
{
    // The builder ends with this line, but the returned pointer keeps the controller alive.
    return MixedDocumentBuilder().Build();
}

// Fills the bitmap by a formula, so equal arguments give equal pixels. The index counts samples,
// not pixels, so channels differ as well. As 37 is odd, 256 samples in a row take each value from
// 0 to 255 once.
Counted<Raster::DynamicBitmap> MakeSampleBitmap(Raster::Format format, int width, int height, int seed)
{
    Raster::DynamicBuffer buffer(width, height, format);
    auto const bytes = buffer.GetBuffer();
    VisitSampleType(buffer.GetFormatInfo(), [&](auto sample) {
        using Sample = decltype(sample);
        // Spreads 0 to 255 over the range of the type: 255 * 257 is 65535, and 255 / 256 stays
        // below 1. With seed 1, sample 2 is 74 + 101 = 175, stored as 175, 44975 or about 0.684.
        constexpr float step = sizeof sample == 1 ? 1 : sizeof sample == 2 ? 257 : 1.0F / 256;
        for (std::size_t index = 0; index < bytes.size() / sizeof sample; ++index) {
            sample = static_cast<Sample>(static_cast<float>((index * 37 + seed * 101) % 256) * step);
            // Copied by bytes, so the buffer needs no cast to the sample type.
            std::memcpy(&bytes[index * sizeof sample], &sample, sizeof sample);
        }
    });
    return ToBitmap(buffer);
}

} // namespace Testing
