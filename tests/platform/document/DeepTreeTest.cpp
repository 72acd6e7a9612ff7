#include "platform/document/DocumentStructure.h"
#include "platform/document/SpreadNode.h"
#include "platform/document/editing/StructureCommandHelper.h"
#include "platform/document/history/Storage.h"
#include "platform/kernel/Trace.h"
#include "tests/support/DocumentTest.h"

namespace {

using DeepTree = DocumentTest;
using Edit = StructureCommandHelper::Edit;

constexpr auto Main = NodeChildListType::Main;

/// Outside a step an insertion past the limit throws, naming the limit, and inserts nothing. Counts those.
struct Refusals
{
    bool AddChildBack(Node& parent, Counted<Node> const& child)
    {
        try {
            return parent.AddChildBack(Main, child);
        } catch (Kernel::Exception const& error) {
            EXPECT_FALSE(child->GetParent());
            named +=
                std::string_view(error.what()).ends_with("MaxTreeDepth (" + std::to_string(Kernel::MaxTreeDepth) + ")");
            ++count;
            return false;
        }
    }

    int count = 0;
    int named = 0;
};

/// Nests groups below the node for as long as the tree takes them, and returns the deepest.
Node* NestGroups(Node* node, int levels, Refusals& refusals)
{
    for (int level = 0; level < levels; ++level) {
        auto const group = MakeCounted<GroupNode>();
        if (refusals.AddChildBack(*node, group))
            node = group;
    }
    return node;
}

TEST_F(DeepTree, NoInsertionGoesPastTheLimitAndTheDocumentStaysSavable)
{
    Refusals refusals;
    Node* const deepest = NestGroups(spread, Kernel::MaxTreeDepth, refusals);
    ASSERT_EQ(deepest->GetDepth(), Kernel::MaxTreeDepth);
    auto const shape = MakeCounted<ShapeNode>();
    StructureCommandHelper helper;
    EXPECT_FALSE(refusals.AddChildBack(*deepest, shape));
    EXPECT_EQ(refusals.count, 2);
    EXPECT_EQ(refusals.named, 2);
    EXPECT_FALSE(deepest->CanInsertChild(Main, *shape, nullptr));
    EXPECT_FALSE(helper.AddChildBack(deepest, Main, shape));

    // One level higher a shape fits, but not a group that holds one; the refused move leaves the group where it was.
    Node* const higher = deepest->GetParent();
    auto const pair = AddGroup(spread, "pair");
    AddRectangle(pair, "p");
    EXPECT_FALSE(helper.AddChildBack(higher, Main, pair, Edit::Move));
    EXPECT_EQ(pair->GetParent(), spread.Get());
    EXPECT_TRUE(helper.AddChildBack(higher, Main, shape));
    EXPECT_EQ(shape->GetDepth(), Kernel::MaxTreeDepth);

    EXPECT_EQ(FindStructuralFault(*document), std::nullopt);
    EXPECT_NO_THROW(Reload());
    EXPECT_EQ(FindStructuralFault(*document), std::nullopt);
}

/// Tries to nest 100,000 levels from above and from below; 0 when both stop at the limit and the tree stays whole.
int NestFarPastTheLimit()
{
    constexpr int tries = 100'000;
    Refusals refusals;
    auto const controller = DocumentController::Create({0, 0, 100, 100});
    auto const spread = controller->GetCurrentSpread();
    Node* const deepest = NestGroups(spread, tries, refusals);
    // Wrapping a tree that stands outside the document, one level at a time.
    Counted<Node> chain = MakeCounted<ShapeNode>(ShapeNode::Kind::Rectangle, Kernel::RectT<double>{0, 0, 1, 1});
    for (int level = 0; level < tries; ++level) {
        auto const wrapper = MakeCounted<GroupNode>();
        if (refusals.AddChildBack(*wrapper, chain))
            chain = wrapper;
    }
    bool const limited =
        deepest->GetDepth() == Kernel::MaxTreeDepth && chain->CountLevelsBelow(tries) == Kernel::MaxTreeDepth;
    bool const sound = !FindStructuralFault(*controller->GetDocument()) &&
                       chain->GetSpreadVisibleBox() == Kernel::RectT<double>{0, 0, 1, 1} &&
                       spread->MeasureSpreadVisibleBoxes().size() == Kernel::MaxTreeDepth;
    OpenDocument(SaveDocumentAndHistory(*controller));
    bool const told = refusals.count == 2 * tries - 2 * Kernel::MaxTreeDepth + 1 && refusals.named == refusals.count;
    return limited && sound && told ? EXIT_SUCCESS : EXIT_FAILURE;
}

// Built this way, a tree once crashed the box walk at 50,000 levels, the structure check at 70,000 and its own release
// at 100,000, so it is built in a process of its own.
TEST(DeepTreeDeathTest, AHundredThousandLevelsStopAtTheLimitFromAboveAndFromBelow)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(NestFarPastTheLimit()), testing::ExitedWithCode(EXIT_SUCCESS), "");
}

} // namespace
