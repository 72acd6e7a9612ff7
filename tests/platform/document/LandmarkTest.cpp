#include "platform/document/DocumentStructure.h"
#include "platform/document/text/AnchorVisitor.h"
#include "platform/document/text/TocVisitor.h"
#include "platform/stock/AlterTocCommand.h"
#include "tests/support/TextTest.h"

#include <random>

namespace {

/// Every story of a document, through a walk of every node, each with a reading of every paragraph and glyph: what
/// tables of contents and cross-references must find, however they look for it.
struct Reading : StoryVisitor
{
    explicit Reading(DocumentNode& document) { Visit(&document); }

    void ReceiveStory(TextNode& node) override { stories.emplace_back(&node); }

    /// Story and range of each table, in document order.
    std::vector<std::pair<Story::Story const*, Story::SelectionRange>> Tables() const
    {
        std::vector<std::pair<Story::Story const*, Story::SelectionRange>> tables;
        for (auto const& node : stories) {
            // A table is a run of paragraphs that share one attribute.
            Story::TocAtt const* previous = nullptr;
            for (auto const& paragraph : node->GetStory().GetParagraphs()) {
                Story::TocAtt const* const toc = paragraph.atts->toc.Get();
                if (toc && toc == previous)
                    tables.back().second.end = paragraph.range.end - 1;
                else if (toc)
                    tables.emplace_back(&node->GetStory(),
                                        Story::SelectionRange{paragraph.range.begin, paragraph.range.end - 1});
                previous = toc;
            }
        }
        return tables;
    }

    std::vector<std::pair<Story::Story const*, std::size_t>> Anchors() const
    {
        std::vector<std::pair<Story::Story const*, std::size_t>> anchors;
        for (auto const& node : stories) {
            auto const& story = node->GetStory();
            for (std::size_t index = 0; index < story.GetLength(); ++index) {
                auto const* const anchor = CachedInterfaceCast<Story::AnchorGlyph>(&story.GetGlyph(index));
                if (anchor && anchor->GetAnchorData())
                    anchors.emplace_back(&story, index);
            }
        }
        return anchors;
    }

    /// What a table that lists the styles shows.
    std::string Headings(std::vector<Kernel::String> const& styles, Story::FieldDataSource const& fields) const
    {
        std::string listed;
        for (auto const& node : stories) {
            for (auto const& paragraph : node->GetStory().GetParagraphs()) {
                if (!paragraph.atts->toc && std::ranges::count(styles, paragraph.atts->styleName))
                    listed += Story::StoryRange(node->GetStory(), {paragraph.range.begin, paragraph.range.end - 1})
                                  .GetString(Story::IoFormat::SingleLine, &fields) +
                              '\n';
            }
        }
        if (!listed.empty())
            listed.pop_back();
        return listed;
    }

    std::vector<Counted<TextNode>> stories;
};

std::vector<std::pair<Story::Story const*, Story::SelectionRange>> FoundTables(DocumentController const& controller)
{
    std::vector<std::pair<Story::Story const*, Story::SelectionRange>> tables;
    for (auto const& table : TocVisitor::FindTables(controller))
        tables.emplace_back(&table.node->GetStory(), table.range);
    return tables;
}

std::vector<std::pair<Story::Story const*, std::size_t>> FoundAnchors(DocumentNode& document)
{
    std::vector<std::pair<Story::Story const*, std::size_t>> anchors;
    for (auto const& instance : AnchorVisitor::FindAnchors(document))
        anchors.emplace_back(&instance.position.GetStory(), instance.position.GetIndex());
    return anchors;
}

using Landmarks = TextTest;

// Tables, anchors and headings are looked for only among the stories that may hold them; a reading of every story
// finds the same, in the same order, through edits of the text and of the tree, frames that share a story, edits that
// a failed step takes back after a look, and steps undone and redone.
TEST_F(Landmarks, AreFoundAsAReadingOfEveryStoryFindsThem)
{
    std::minstd_rand random(7);
    Story::TocAtt const settings{"S", {"Heading 1"}};
    controller->GetTextStyleSheet().SetStyle(AlterTocCommand::MakeTocStyle("S"));
    std::vector<Counted<FrameTextNode>> frames;
    for (auto const* const text : {"Contents\nPreface", "Owls\nThey fly.", "Bats\nThey fly too.", "Moles", ""})
        frames.push_back(AddText(text));
    std::vector<Counted<Node>> outside;

    auto const pickFrame = [&] { return frames[random() % frames.size()]; };
    auto const pickPlace = [&](TextNode const& node) { return random() % (node.GetStory().GetLength() + 1); };
    auto const editText = [&] {
        auto const node = pickFrame();
        auto& story = node->GetMutableStory();
        auto const at = pickPlace(*node);
        switch (random() % 4) {
        case 0: {
            auto const anchor = MakeCounted<Story::AnchorData>("A" + std::to_string(random() % 3), "uid");
            story.ReplaceText({story, {at, at}}, Story::GlyphString().Append(MakeCounted<Story::AnchorGlyph>(anchor)));
            break;
        }
        case 1:
            story.ReplaceText({story, {at, at}}, Story::GlyphString(random() % 2 ? "Hawks\n" : "wing"));
            break;
        case 2: {
            auto const end = at + random() % (story.GetLength() - at + 1);
            story.ReplaceText({story, {at, end}}, {});
            break;
        }
        default: {
            static char const* const styles[] = {"Heading 1", "Heading 2", "", "Body"};
            auto const choice = random() % 6;
            auto const delta = choice < 4    ? Story::MakeDelta(Story::ParagraphAtt::String::StyleName, styles[choice])
                               : choice == 4 ? Story::MakeDelta(Story::ParagraphAtt::Object::Toc, settings.Clone())
                                             : Story::MakeDelta(Story::ParagraphAtt::Object::Toc, nullptr);
            story.FormatText({story, {at, at}}, *delta);
            break;
        }
        }
    };
    auto const editTree = [&] {
        switch (random() % 4) {
        case 0:
            if (auto const node = pickFrame(); node->GetParent())
                outside.push_back(node->RemoveFromParent());
            break;
        case 1:
            if (!outside.empty()) {
                auto const back = outside[random() % outside.size()];
                if (!back->GetParent())
                    spread->InsertChild(NodeChildListType::Main, back, spread->GetFirstChild());
            }
            break;
        case 2:
            // The first frame of a flow is not always the first in document order.
            if (auto const node = pickFrame(), other = pickFrame(); node != other && !node->IsMultiFrameTextFlow())
                node->LinkAfter(*other);
            break;
        default:
            frames.push_back(AddText(random() % 2 ? "Heading\nText" : "Text"));
            break;
        }
    };

    int rebuilt = 0;
    for (int round = 0; round < 250; ++round) {
        SCOPED_TRACE(round);
        {
            Kernel::Rollback rollback;
            for (int edit = random() % 4; edit >= 0; --edit)
                random() % 4 ? editText() : editTree();
            // A look inside the step learns what it has changed; the look stays right once the step is taken back.
            if (random() % 2) {
                TocVisitor::FindTables(*controller);
                AnchorVisitor::FindAnchors(*document);
            }
            if (random() % 3)
                rollback.Commit();
        }
        ASSERT_EQ(FindStructuralFault(*document), std::nullopt);
        Reading const reading(*document);
        ASSERT_EQ(FoundTables(*controller), reading.Tables());
        ASSERT_EQ(FoundAnchors(*document), reading.Anchors());

        auto const tables = TocVisitor::FindTables(*controller);
        if (tables.empty())
            continue;
        // The style's settings list both headings.
        auto const expected = reading.Headings({"Heading 1", "Heading 2"}, document->GetCustomFieldSource());
        auto const& table = tables[random() % tables.size()];
        ASSERT_EQ(Execute(AlterTocCommand::MakeApplyTocStyle(table.toc, "S", *controller)), Outcome::Stacked);
        ++rebuilt;
        // The table takes new settings, where it began.
        auto const after = TocVisitor::FindTables(*controller);
        auto const rebuiltTable = std::ranges::find_if(after, [&](TocVisitor::Table const& each) {
            return &each.node->GetStory() == &table.node->GetStory() && each.range.begin == table.range.begin;
        });
        ASSERT_NE(rebuiltTable, after.end());
        EXPECT_EQ(Story::StoryRange(rebuiltTable->node->GetStory(), rebuiltTable->range).GetString(), expected);
        if (random() % 3 == 0) {
            ASSERT_TRUE(Undo());
            if (random() % 2) {
                ASSERT_TRUE(Redo());
            }
        }
    }
    EXPECT_GT(rebuilt, 50) << "the case rebuilds tables";
    EXPECT_GT(Reading(*document).Anchors().size(), 3U) << "the case holds anchors";
}

} // namespace

namespace {

// An empty story has a paragraph, whose style may be a heading's: a flow made with it must not rule that out.
TEST_F(Landmarks, OfAnEmptyStoryAreThoseOfItsClosingBreak)
{
    for (char const* const style : {"", "Heading"}) {
        auto const story = MakeCounted<Story::Story>();
        story->FormatText(story->GetAll(), *Story::MakeDelta(Story::ParagraphAtt::String::StyleName, style));
        auto const node = Add(spread, MakeCounted<ArtTextNode>(story), "empty");
        EXPECT_EQ(node->GetTextFlow()->MayHold(Story::Landmark::Headings), *style != 0) << style;
        EXPECT_EQ(node->GetTextFlow()->Holds(Story::Landmark::Headings), *style != 0) << style;
        EXPECT_EQ(FindStructuralFault(*document), std::nullopt) << style;
    }
}

} // namespace
