/*
 * Holds the structural check and the reader to the same rules. Damage is done to a document in
 * memory, where FindStructuralFault must report it; the same document is then saved and opened,
 * where the reader must throw a LoadException. An undamaged document must pass both. SetTransform
 * turns down a NaN, so that fault is forged in the saved bytes instead. A further case goes
 * through the registered classes and compares the box of those without one of their own with their
 * child's.
 */
#include "platform/document/DocumentStructure.h"
#include "platform/document/SpreadNode.h"
#include "tests/support/DocumentTest.h"

#include <cmath>
#include <cstring>

namespace {

using DocumentStructure = DocumentTest;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TEST_F(DocumentStructure, AnOrdinaryDocumentPassesAndComesBack)
{
    auto const group = AddGroup(spread, "G", Geometry::Transform{2, 0, 10, 0, 2, 0});
    AddRectangle(group, "a");
    // The symbol stands in the document's symbol list and not in the tree, so it has no parent;
    // its shape hangs below it.
    auto const symbol = MakeCounted<GroupNode>();
    symbol->AddChildBack(NodeChildListType::Main, MakeCounted<ShapeNode>());
    document->EditSymbols().push_back(symbol);
    EXPECT_EQ(FindStructuralFault(*document), std::nullopt);
    EXPECT_NO_THROW(Reload());
}

TEST(DocumentStructureDamage, TheReaderRefusesWhatBreaksTheCheck)
{
    using Damage = std::function<void(DocumentNode&, SpreadNode&)>;
    // Returns the node it has put in, so that calls nest: shape(*shape(spread, group({})), x) puts
    // a group on the spread and x into that group, and gives back x.
    auto const shape = [](Node& parent, Counted<Node> const& node) {
        EXPECT_TRUE(parent.AddChildBack(NodeChildListType::Main, node));
        return node;
    };
    auto const group = [](Geometry::Transform const& transform) {
        auto node = MakeCounted<GroupNode>();
        node->SetTransform(transform);
        return node;
    };
    std::vector<std::pair<char const*, Damage>> const cases{
        {"a box that is not finite",
         [&](DocumentNode&, SpreadNode& spread) {
             shape(spread,
                   MakeCounted<ShapeNode>(ShapeNode::Kind::Rectangle,
                                          Kernel::RectT<double>{0, 0, std::numeric_limits<double>::infinity(), 1}));
         }},
        {"an outline that is not finite",
         [&](DocumentNode&, SpreadNode& spread) {
             Geometry::CurveDbl curve({0, 0});
             curve.LineTo({NaN, 1});
             shape(spread, MakeCounted<PolyCurveNode>(MakeCounted<Geometry::PolyCurveDbl>(curve)));
         }},
        {"no spread", [](DocumentNode&, SpreadNode& spread) { spread.RemoveFromParent(); }},
        {"a tree node that is also a symbol",
         [&](DocumentNode& document, SpreadNode& spread) {
             document.EditSymbols().push_back(shape(*shape(spread, group({})), MakeCounted<ShapeNode>()));
         }},
        {"a symbol inside another",
         [&](DocumentNode& document, SpreadNode&) {
             auto const outer = group({});
             document.EditSymbols() = {outer, shape(*outer, MakeCounted<ShapeNode>())};
         }},
        {"a spread as a symbol",
         [](DocumentNode& document, SpreadNode&) { document.EditSymbols().push_back(MakeCounted<SpreadNode>()); }},
    };
    for (auto const& [name, damage] : cases) {
        SCOPED_TRACE(name);
        // A fresh document for each case, so that a fault found is not one left over from the case
        // before.
        auto const controller = DocumentController::Create({0, 0, 1000, 800});
        auto const& document = controller->GetDocument();
        damage(*document, *document->GetSpreads().front());
        EXPECT_NE(FindStructuralFault(*document), std::nullopt);
        EXPECT_THROW(OpenDocument(SaveDocument(*controller)), Kernel::LoadException);
    }
}

// The structural check makes each box from the children's boxes that it has made already, where a class says that its
// box is theirs.
TEST(DocumentStructureDamage, EveryNodeClassWithoutABoxOfItsOwnTakesItsChildrens)
{
    // Keeps the case from passing when the loop has skipped every class.
    int checked = 0;
    for (auto const* const type : Kernel::ClassProperties::GetAll()) {
        auto const node = CachedInterfaceCast<Node>(type->CreateObject());
        auto const child = MakeCounted<ShapeNode>(ShapeNode::Kind::Rectangle, Kernel::RectT<double>{0, 0, 3, 4});
        child->SetTransform(Geometry::Transform::Translation(5, 5));
        // Skips classes that are no nodes, that have a box of their own, or that take no shape as
        // a child.
        if (!node || node->HasOwnBaseBox() || !node->AddChildBack(NodeChildListType::Main, child))
            continue;
        // The child's box 0 0 3 4, moved by 5 and 5, is 5 5 8 9, so the parent must reckon with
        // the child's transform.
        EXPECT_EQ(node->GetBaseBox(), (Kernel::RectT<double>{5, 5, 8, 9})) << type->GetName();
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST(DocumentStructureDamage, ATransformThatIsNotFiniteComesOnlyFromAForgedStreamWhichIsRefused)
{
    auto const controller = DocumentController::Create({0, 0, 1000, 800});
    auto const group = MakeCounted<GroupNode>();
    EXPECT_FALSE(group->SetTransform({NaN, 0, 0, 0, 1, 0}));
    EXPECT_FALSE(group->SetFrameTextScale({1, 0, 0, 0, NaN, 0}));
    EXPECT_EQ(group->GetTransform(), Geometry::Transform::Identity());

    // An unusual number, so that its bytes can be told from the rest of the stream.
    constexpr double marker = 1234.5678;
    EXPECT_TRUE(group->SetTransform({marker, 0, 0, 0, 1, 0}));
    controller->GetCurrentSpread()->AddChildBack(NodeChildListType::Main, group);
    auto bytes = SaveDocument(*controller);
    auto const* const from = reinterpret_cast<std::uint8_t const*>(&marker);
    auto const found = std::search(bytes.begin(), bytes.end(), from, from + sizeof marker);
    ASSERT_NE(found, bytes.end());
    // NaN takes up as many bytes as the marker, so nothing behind it in the stream shifts.
    std::memcpy(&*found, &NaN, sizeof NaN);
    EXPECT_THROW(OpenDocument(bytes), Kernel::LoadException);
}

} // namespace
