#include "platform/document/ArtboardNode.h"
#include "platform/document/DocumentStructure.h"
#include "platform/document/SpreadNode.h"
#include "platform/document/TextNode.h"
#include "platform/document/export/ExportArticle.h"
#include "platform/document/text/StoryVisitor.h"
#include "platform/story/Glyph.h"
#include "platform/story/IndexMarkGlyph.h"
#include "tests/support/DocumentTest.h"

#include <algorithm>
#include <bit>
#include <random>

namespace {

using NodeRegistryTest = DocumentTest;

/// The nodes of the kind within the top, in document order, as a walk of every node finds them.
std::vector<Node*> WalkFor(Node& top, RegisteredKind kind)
{
    std::vector<Node*> found;
    std::vector<Node*> pending{&top};
    while (!pending.empty()) {
        Node* const node = pending.back();
        pending.pop_back();
        if (node->BelongsTo(kind))
            found.push_back(node);
        for (auto list = AllChildLists.rbegin(); list != AllChildLists.rend(); ++list) {
            for (Node* child = node->GetLastChild(*list); child; child = child->GetPreviousSibling())
                pending.push_back(child);
        }
    }
    return found;
}

std::vector<Node*> AllBelow(Node& top)
{
    std::vector<Node*> nodes;
    std::vector<Node*> pending{&top};
    while (!pending.empty()) {
        Node* const node = pending.back();
        pending.pop_back();
        nodes.push_back(node);
        for (auto const list : AllChildLists) {
            for (Node* child = node->GetFirstChild(list); child; child = child->GetNextSibling())
                pending.push_back(child);
        }
    }
    return nodes;
}

TEST_F(NodeRegistryTest, FollowsEveryEditOfTheTreeAndEveryEditTakenBack)
{
    std::minstd_rand random(11);
    auto const pick = [&](std::vector<Node*> const& nodes) { return nodes[random() % nodes.size()]; };
    // Any node below the spread, which stays.
    auto const pickBelow = [&](std::vector<Node*> const& nodes) { return nodes[1 + random() % (nodes.size() - 1)]; };
    // Subtrees that have left the document, which may come back.
    std::vector<Counted<Node>> outside;
    auto const makeSubtree = [&]() -> Counted<Node> {
        switch (random() % 3) {
        case 0:
            return MakeCounted<FrameTextNode>(Kernel::RectT<double>{0, 0, 100, 40});
        case 1:
            return MakeCounted<ShapeNode>();
        default: {
            auto group = MakeCounted<GroupNode>();
            for (auto count = random() % 4; count > 0; --count) {
                auto const child =
                    random() % 2 ? Counted<Node>(MakeCounted<FrameTextNode>()) : MakeCounted<ShapeNode>();
                group->AddChildBack(NodeChildListType::Main, child);
            }
            return group;
        }
        }
    };
    auto const insertSomewhere = [&](Counted<Node> const& node) {
        auto const places = AllBelow(*spread);
        Node* const parent = pick(places);
        auto const list = random() % 4 ? NodeChildListType::Main : NodeChildListType::Clip;
        Node* next = parent->GetFirstChild(list);
        for (auto steps = random() % (parent->CountChildren(list) + 1); next && steps > 0; --steps)
            next = next->GetNextSibling();
        return parent->InsertChild(list, node, next);
    };

    // Beside each edit below the first spread, one of the spreads after it, which have slice pages to set up for export
    // and artboards, from a generator of its own, so that the edits below the first spread stay what they were.
    std::minstd_rand otherRandom(29);
    std::vector<Counted<SpreadNode>> outsideSpreads;
    auto const editSpreads = [&] {
        auto spreads = document->GetSpreads();
        spreads.erase(spreads.begin());
        auto const any = [&](std::vector<Counted<SpreadNode>> const& among) {
            return among.empty() ? nullptr : among[otherRandom() % among.size()];
        };
        switch (otherRandom() % 6) {
        case 0: {
            // A spread into the document, back into it or out of it.
            auto joining = otherRandom() % 2 ? any(outsideSpreads) : nullptr;
            if (!joining) {
                joining = MakeCounted<SpreadNode>(Kernel::RectT<double>{0, 0, 100, 100});
                if (otherRandom() % 4)
                    joining->SetSlicePage(MakeCounted<SlicePage>());
            }
            if (!joining->GetParent())
                document->InsertChild(NodeChildListType::Main, joining, any(spreads));
            break;
        }
        case 1:
            if (auto const leaving = any(spreads))
                outsideSpreads.push_back(CachedInterfaceCast<SpreadNode>(leaving->RemoveFromParent()));
            break;
        case 2:
        case 3: {
            // A slice page set up or not, given, taken away or replaced by a copy, in the document or out of it.
            spreads.insert(spreads.end(), outsideSpreads.begin(), outsideSpreads.end());
            auto const chosen = any(spreads);
            if (!chosen)
                break;
            if (auto const& page = chosen->GetSlicePage(); page && otherRandom() % 3)
                page->SetExportSetUp(!page->IsExportSetUp());
            else if (page && otherRandom() % 2)
                chosen->SetSlicePage(nullptr);
            else
                chosen->SetSlicePage(page ? MakeCounted<SlicePage>(*page) : MakeCounted<SlicePage>());
            break;
        }
        default: {
            // An artboard onto a spread or off it, enabled or not.
            auto const chosen = any(spreads);
            if (!chosen)
                break;
            auto* const artboard = CachedInterfaceCast<ArtboardNode>(chosen->GetFirstChild());
            if (artboard && otherRandom() % 2)
                artboard->SetArtboardEnabled(!artboard->IsArtboardEnabled());
            else if (artboard && otherRandom() % 2)
                artboard->RemoveFromParent();
            else
                chosen->InsertChild(NodeChildListType::Main, MakeCounted<ArtboardNode>(), chosen->GetFirstChild());
            break;
        }
        }
    };

    std::array<std::size_t, AllRegisteredKinds.size()> mostMembers{};
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        {
            Kernel::Rollback rollback;
            for (int edit = 0; edit < 8; ++edit) {
                editSpreads();
                auto const nodes = AllBelow(*spread);
                switch (random() % 7) {
                case 6: {
                    // A table or a paragraph of a named style into a story or out of it; the frames may hold it from
                    // then on, until their flow is asked.
                    std::vector<TextNode*> texts;
                    for (auto* const node : nodes) {
                        if (auto* const text = CachedInterfaceCast<TextNode>(node))
                            texts.push_back(text);
                    }
                    if (texts.empty())
                        break;
                    auto* const text = texts[random() % texts.size()];
                    auto& story = text->GetMutableStory();
                    auto const choice = random() % 5;
                    auto const delta =
                        choice < 2   ? Story::MakeDelta(Story::ParagraphAtt::Object::Toc,
                                                        Kernel::MakeCounted<Story::TocAtt>("S", Strings{"Heading 1"}))
                        : choice < 4 ? Story::MakeDelta(Story::ParagraphAtt::String::StyleName, "Heading 1")
                                     : Story::MakeDelta(Story::ParagraphAtt::String::StyleName, "");
                    story.FormatText(story.GetClientAll(), *delta);
                    if (choice == 4) {
                        story.FormatText(story.GetClientAll(), *Story::MakeDelta(Story::ParagraphAtt::Object::Toc, {}));
                        text->GetTextFlow()->Holds(Story::Landmark::Tables);
                        text->GetTextFlow()->Holds(Story::Landmark::Headings);
                    }
                    break;
                }
                case 5: {
                    // A field into a story or out of it, which makes its frames hold glyphs without a character or not.
                    auto* const text = CachedInterfaceCast<TextNode>(pick(nodes));
                    if (!text)
                        break;
                    auto& story = text->GetMutableStory();
                    if (auto const objects = story.FindObjectGlyphs(); !objects.empty() && random() % 2)
                        story.ReplaceText({story, {objects.front(), objects.front() + 1}}, Story::GlyphString("x"));
                    else
                        story.ReplaceText({story, {0, 0}},
                                          Story::GlyphString(MakeCounted<Story::CustomFieldGlyph>("field")));
                    break;
                }
                case 4: {
                    // Into the reading order or out of it: a text frame through the flow that its story's frames share.
                    auto& tagging = GetExportTagging(*pick(nodes));
                    if (random() % 2)
                        tagging.SetArticleIndex(static_cast<int>(random() % 3) - 1);
                    else
                        tagging.SetIncludeUntagged(!tagging.IsIncludeUntagged());
                    break;
                }
                case 0:
                    insertSomewhere(makeSubtree());
                    break;
                case 1:
                    if (nodes.size() > 1) {
                        if (auto removed = pickBelow(nodes)->RemoveFromParent(); removed && random() % 2)
                            outside.push_back(removed);
                    }
                    break;
                case 2:
                    if (nodes.size() > 1) {
                        auto moved = pickBelow(nodes)->RemoveFromParent();
                        if (moved && !insertSomewhere(moved))
                            outside.push_back(moved);
                    }
                    break;
                default:
                    if (!outside.empty()) {
                        auto const back = outside[random() % outside.size()];
                        if (!back->GetParent() && !back->IsWithin(*spread))
                            insertSomewhere(back);
                    }
                    break;
                }
            }
            ASSERT_EQ(FindStructuralFault(*document), std::nullopt);
            if (random() % 3)
                rollback.Commit();
        }
        ASSERT_EQ(FindStructuralFault(*document), std::nullopt) << "after the edits were taken back";
        bool onSpreads = false;
        for (auto const& each : document->GetSpreads()) {
            for (Node* child = each->GetFirstChild(); child; child = child->GetNextSibling())
                onSpreads = onSpreads || child->IsArtboard();
        }
        ASSERT_EQ(controller->HasArtboards(), onSpreads);
        for (auto const kind : AllRegisteredKinds) {
            auto& most = mostMembers[static_cast<std::size_t>(kind)];
            most = std::max(most, document->CountRegistered(kind));
        }
        // Those that came back, or whose leaving was taken back, are in the document again.
        std::erase_if(outsideSpreads, [](auto const& each) { return each->GetParent(); });
        std::sort(outsideSpreads.begin(), outsideSpreads.end());
        outsideSpreads.erase(std::unique(outsideSpreads.begin(), outsideSpreads.end()), outsideSpreads.end());
        std::vector<Counted<Node>> away(outside.begin(), outside.end());
        away.insert(away.end(), outsideSpreads.begin(), outsideSpreads.end());
        for (auto const& node : away) {
            for (auto const kind : AllRegisteredKinds) {
                ASSERT_EQ(node->ListRegistered(kind), WalkFor(*node, kind));
                ASSERT_EQ(node->CountRegistered(kind), WalkFor(*node, kind).size());
            }
        }
    }
    for (auto const kind : AllRegisteredKinds) {
        EXPECT_GT(mostMembers[static_cast<std::size_t>(kind)], 5U) << "the case holds some of each kind";
        EXPECT_EQ(document->ListRegistered(kind), WalkFor(*document, kind));
    }
}

TEST_F(NodeRegistryTest, TakesAWholeSubtreeAtOnceAndStaysShallow)
{
    // Frames on the spread, and a group of groups of as many frames among shapes, which joins them at the front, in
    // the middle and at the back, leaves again as its step is taken back, and comes back to stay.
    constexpr std::size_t frames = 1'000;
    std::vector<Counted<FrameTextNode>> placed;
    for (std::size_t i = 0; i < frames; ++i)
        placed.push_back(Add(spread.Get(), MakeCounted<FrameTextNode>()));
    auto const group = MakeCounted<GroupNode>();
    for (std::size_t i = 0; i < 10; ++i) {
        auto const inner = MakeCounted<GroupNode>();
        for (std::size_t j = 0; j < frames / 10; ++j) {
            ASSERT_TRUE(inner->AddChildBack(NodeChildListType::Main, MakeCounted<ShapeNode>()));
            ASSERT_TRUE(inner->AddChildBack(NodeChildListType::Main, MakeCounted<FrameTextNode>()));
        }
        ASSERT_TRUE(group->AddChildBack(NodeChildListType::Main, inner));
    }
    auto const& registry = document->GetNodeRegistry();
    // A tree whose members came in by their priorities is about 3 log2 n high; one built wrongly, about n.
    auto const shallow = [&](RegisteredKind kind) {
        return registry.MeasureHeight(kind) <= 5 * std::bit_width(document->CountRegistered(kind));
    };
    for (Node* const next : std::array<Node*, 3>{placed.front(), placed[frames / 2], nullptr}) {
        Kernel::Rollback rollback;
        ASSERT_TRUE(spread->InsertChild(NodeChildListType::Main, group, next));
        ASSERT_EQ(document->CountRegistered(RegisteredKind::TextFrames), 2 * frames);
        ASSERT_EQ(FindStructuralFault(*document), std::nullopt);
        for (auto const kind : {RegisteredKind::TextFrames, RegisteredKind::ReadingOrder})
            EXPECT_TRUE(shallow(kind)) << registry.MeasureHeight(kind);
    }
    EXPECT_EQ(document->CountRegistered(RegisteredKind::TextFrames), frames);
    ASSERT_EQ(FindStructuralFault(*document), std::nullopt);
    ASSERT_TRUE(spread->InsertChild(NodeChildListType::Main, group, placed[frames / 3]));
    EXPECT_EQ(FindStructuralFault(*document), std::nullopt);
    EXPECT_TRUE(shallow(RegisteredKind::TextFrames));
}

TEST_F(NodeRegistryTest, FindsEachStoryThroughItsFirstFrameInDocumentOrder)
{
    auto const group = AddGroup(spread, "g");
    auto const first = Add(spread.Get(), MakeCounted<FrameTextNode>(), "first");
    auto const inner = Add(group.Get(), MakeCounted<FrameTextNode>(), "inner");
    auto const last = Add(spread.Get(), MakeCounted<FrameTextNode>(), "last");
    first->LinkAfter(*last); // the story of `last` is met first through `first`, which now continues it
    auto const clipped = MakeCounted<FrameTextNode>();
    ASSERT_TRUE(group->AddChildBack(NodeChildListType::Clip, clipped));

    std::vector<std::string> names;
    for (auto const& node : StoryVisitor::FindStories(*document))
        names.push_back(node->GetDescription());
    EXPECT_THAT(names, testing::ElementsAre("inner", "", "first"));
    EXPECT_EQ(StoryVisitor::FindStories(*group).size(), 2U);
    EXPECT_EQ(FindStructuralFault(*document), std::nullopt);

    // A document read back builds its registry as it opens.
    Reload();
    EXPECT_EQ(controller->GetDocument()->ListRegistered(RegisteredKind::TextFrames),
              WalkFor(*controller->GetDocument(), RegisteredKind::TextFrames));
    EXPECT_EQ(controller->GetDocument()->CountRegistered(RegisteredKind::TextFrames), 4U);
}

} // namespace

// A stream may give one story to several flows. Each follows its edits, whichever flow or log makes them.
TEST_F(NodeRegistryTest, FollowsTheObjectsOfAStoryThatSeveralFlowsHold)
{
    auto const story = MakeCounted<Story::Story>(Story::GlyphString("ab"));
    auto const first = Add(spread, MakeCounted<ArtTextNode>(story), "first");
    auto const second = Add(spread, MakeCounted<ArtTextNode>(story), "second");
    auto const mark = MakeCounted<Story::IndexMarkGlyph>(MakeCounted<Story::IndexTopic>("T"));
    for (bool const holds : {true, false}) {
        if (holds)
            story->ReplaceText({*story, {1, 1}}, Story::GlyphString().Append(mark));
        else
            story->ReplaceText({*story, {1, 2}}, {});
        for (Node* const node : {static_cast<Node*>(first.Get()), static_cast<Node*>(second.Get())})
            EXPECT_EQ(node->CountRegistered(RegisteredKind::TextWithObjects), holds ? 1U : 0U);
        EXPECT_EQ(FindStructuralFault(*document), std::nullopt);
    }
}

// Texts that show one story come and go in any order: each that stays is told of every edit, and the check finds the
// story's list of them whole.
TEST_F(NodeRegistryTest, TellsEachTextThatStillShowsAStoryWhicheverOthersGo)
{
    auto const story = MakeCounted<Story::Story>(Story::GlyphString("ab"));
    std::vector<Counted<ArtTextNode>> texts;
    for (int text = 0; text < 30; ++text)
        texts.push_back(Add(spread, MakeCounted<ArtTextNode>(story), "t" + std::to_string(text)));
    // The last, the first, and some between, each let go of once it leaves the tree.
    for (std::size_t const gone : {29U, 0U, 14U, 15U, 3U, 28U, 1U}) {
        texts[gone]->RemoveFromParent();
        texts[gone] = nullptr;
    }
    std::erase(texts, nullptr);
    auto const mark = MakeCounted<Story::IndexMarkGlyph>(MakeCounted<Story::IndexTopic>("T"));
    story->ReplaceText({*story, {1, 1}}, Story::GlyphString().Append(mark));
    for (auto const& text : texts)
        EXPECT_EQ(text->CountRegistered(RegisteredKind::TextWithObjects), 1U) << text->GetDescription();
    EXPECT_EQ(FindStructuralFault(*document), std::nullopt);
    texts.clear();
    Reload();
    EXPECT_EQ(controller->GetDocument()->CountRegistered(RegisteredKind::TextWithObjects), 23U);
    EXPECT_EQ(FindStructuralFault(*controller->GetDocument()), std::nullopt);
}
