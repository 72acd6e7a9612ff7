/*
 * Checks the boxes that groups keep so as not to measure their contents again. A kept box must
 * never outlive a change below it, whether that comes from a direct edit, a step, its undo or
 * redo, a rollback or a refused step. The tests follow one pattern: Measure() fills the kept
 * boxes, something changes, and ExpectFresh() compares every box with one measured from scratch.
 * Two further tests look at the cost, by counting how often outlines are read, and at the area
 * redrawn when a group is turned or mirrored.
 */
#include "commands/shapes/UngroupNodesCommand.h"
#include "platform/document/DocumentStructure.h"
#include "platform/document/SpreadNode.h"
#include "platform/kernel/Rollback.h"
#include "platform/renderer/LineStyle.h"
#include "platform/stock/TransformCommand.h"
#include "tests/support/DocumentTest.h"

#include <cmath>
#include <functional>

namespace {

Counted<Renderer::LineStyleDescriptor const> Line(double weight)
{
    return MakeCounted<Renderer::LineStyleDescriptor>(MakeCounted<Renderer::LineStyle>(weight));
}

Counted<Geometry::PolyCurveDbl const> BoxOutline(Kernel::RectT<double> const& box)
{
    return MakeCounted<Geometry::PolyCurveDbl>(box);
}

/// A polygon that counts how often its outline is read, which every measure of its box does.
class CountedOutline : public PolyCurveNode
{
public:
    using PolyCurveNode::PolyCurveNode;
    Kernel::Counted<Geometry::PolyCurveDbl const> GetPresentationCurves() const override
    {
        ++reads;
        return PolyCurveNode::GetPresentationCurves();
    }
    // Shared by all nodes of this type and never reset by them, so a test sets it to 0 before each
    // phase that it counts.
    static inline int reads = 0;
};

/// A spread holding G{H{a b} c} d, each group moved, `b` with a line whose reach its scale changes, and `p` pinned to
/// `c`, a rectangle that holds it.
class KeptBoxes : public DocumentTest
{
protected:
    KeptBoxes()
    {
        outer = AddGroup(spread, "G", Geometry::Transform::Translation(10, 20));
        // The matrix is given row by row: x' = 2x + 0.5y + 3 and y' = -0.5x + 1.5y + 7. The corner
        // (10, 10) of `a` goes to (28, 17), and the move of G takes it to (38, 37) on the spread.
        // The skew makes an upright box in H differ from the upright box around its corners on the
        // spread.
        inner = AddGroup(outer, "H", {2, 0.5, 3, -0.5, 1.5, 7});
        a = AddRectangle(inner, "a", {0, 0, 10, 10});
        b = Add(inner, MakeCounted<PolyCurveNode>(BoxOutline({5, 5, 30, 12})), "b");
        // Line and pen fill are both needed for the line to show, and with it the visible box of
        // `b` reaches beyond its base box.
        b->SetLineStyleDescriptor(Line(3));
        b->SetPenFillDescriptor(MakeCounted<Renderer::FillDescriptor>(Renderer::Colour{0, 0, 0, 1}));
        c = AddRectangle(outer, "c", {-40, -30, -20, -10});
        // Lies far outside `c`, so a box that wrongly leaves it in or out is off by a wide margin.
        pinned = MakeCounted<ShapeNode>(ShapeNode::Kind::Ellipse, Kernel::RectT<double>{100, 100, 140, 150});
        EXPECT_TRUE(c->AddChildBack(NodeChildListType::Pinned, pinned));
        AddRectangle(spread, "d", {500, 500, 510, 510});
        // Every test starts with filled boxes, since an edit can only leave a box stale that was
        // kept before it.
        Measure();
    }

    /// Asks every node for its boxes, which the groups keep.
    void Measure() const
    {
        for (Node const* node : {static_cast<Node const*>(outer.Get()), static_cast<Node const*>(inner.Get()),
                                 static_cast<Node const*>(c.Get()), static_cast<Node const*>(spread.Get())}) {
            // The results are dropped on purpose: the calls are made for the boxes that the nodes
            // store while answering.
            node->GetBaseBox();
            node->GetSpreadVisibleBox();
        }
    }

    /// Every box that a node gives, kept or not, against a measure that keeps nothing: a copy's base box, and the
    /// visible boxes of one walk of the whole spread.
    void ExpectFresh(std::string const& after) const
    {
        // Taken before any node is asked for its own box, and independent of what the nodes keep.
        auto const walked = spread->MeasureSpreadVisibleBoxes();
        for (auto const& [node, box] : walked) {
            auto const name = after + ": " + (node->GetDescription().empty() ? "spread" : node->GetDescription());
            // The copy stands apart from the tree and has to measure its contents itself, so a
            // stale box in the original shows as a difference.
            auto const copy = node->Clone();
            EXPECT_EQ(node->GetBaseBox(), copy->GetBaseBox()) << name;
            EXPECT_EQ(node->GetSpreadVisibleBox(), box) << name;
            // The redraw box may be larger than the visible box, but must not leave out any part
            // of it.
            auto const bound = node->GetSpreadRedrawBox();
            EXPECT_TRUE(bound.left <= box.left && bound.top <= box.top && bound.right >= box.right &&
                        bound.bottom >= box.bottom)
                << name;
        }
        EXPECT_EQ(FindStructuralFault(*document), std::nullopt) << after;
    }

    // Only builds the command; the caller executes it.
    Counted<DocumentCommand> Move(Node* node, Geometry::Transform const& matrix) const
    {
        return MakeCounted<TransformCommand>(matrix, Selection::CreateWithSingleObject(node));
    }

    Counted<GroupNode> outer;
    Counted<GroupNode> inner;
    Counted<ShapeNode> a;
    Counted<PolyCurveNode> b;
    Counted<ShapeNode> c;
    Counted<ShapeNode> pinned;
};

TEST_F(KeptBoxes, EveryEditOfADescendantIsSeenByTheBoxesItsHoldersKeep)
{
    ExpectFresh("measured");
    // Without these two checks the test would also pass if groups kept no boxes at all, as nothing
    // could then go stale.
    ASSERT_TRUE(outer->GetKeptBaseBox());
    ASSERT_TRUE(outer->GetKeptSpreadVisibleBox());

    struct Case
    {
        char const* name;
        std::function<void()> edit;
    };
    // The edits add up: each case works on the document as the cases before it left it, so their
    // order matters. Later cases must not count on `a` being in the tree once it has been removed.
    std::vector<Case> const cases{
        {"a leaf moved", [&] { a->SetTransform(Geometry::Transform::Translation(-50, 3)); }},
        {"a group scaled",
         [&] {
             inner->Transform({3, 0, 0, 0, 0.25, 0});
         }},
        {"an outline replaced",
         [&] {
             b->SetCurves(BoxOutline({-70, 0, -60, 90}));
         }},
        {"a line widened", [&] { b->SetLineStyleDescriptor(Line(40)); }},
        {"a line hidden", [&] { b->SetPenFillDescriptor(nullptr); }},
        {"a child added",
         [&] {
             AddRectangle(inner, "e", {200, -300, 210, -290});
         }},
        {"a child removed", [&] { a->RemoveFromParent(); }},
        // A node without children keeps no box, but those above it keep one made with it.
        {"a first child of a leaf",
         [&] {
             AddRectangle(b, "f", {300, 300, 310, 310});
         }},
        {"a first child of an empty group",
         [&] {
             auto const empty = AddGroup(inner, "E");
             // Measured while E is still empty, so that H and G keep boxes made without it. The
             // child added next must reach them through a group that had nothing of its own to
             // keep.
             Measure();
             AddRectangle(empty, "f", {-300, 300, -290, 310});
         }},
        {"a pinned child moved", [&] { pinned->SetTransform(Geometry::Transform::Translation(0, 400)); }},
        {"a pinned child removed", [&] { pinned->RemoveFromParent(); }},
        {"a placement set", [&] { c->SetPlacement(Geometry::Transform::Translation(90, 90), {}); }},
    };
    for (auto const& [name, edit] : cases) {
        // Fills the boxes again before the edit, including those that the edit before it dropped.
        Measure();
        edit();
        ExpectFresh(name);
    }
}

TEST_F(KeptBoxes, StepsTheirUndoAndRedoAndARefusedStepLeaveNoKeptBoxStale)
{
    // Boxes measured part-way through a step that is then taken back describe a document that never stood.
    {
        // Takes back the edits made below when the block ends, after Measure() has already filled
        // boxes from them.
        Kernel::Rollback taken;
        b->SetCurves(BoxOutline({-500, -500, 900, 900}));
        inner->SetTransform(Geometry::Transform::Translation(300, 0));
        AddRectangle(outer, "f", {1000, 1000, 1001, 1001});
        Measure();
    }
    ExpectFresh("a step taken back");
    Measure();
    // At this scale the 500 at which `d` begins becomes 2.5e309, above the largest double of about
    // 1.8e308. The step is refused, and the boxes must still fit the document.
    EXPECT_EQ(Execute(MakeCounted<TransformCommand>(Geometry::Transform{5e306, 0, 0, 0, 5e306, 0},
                                                    Selection::CreateWithNodes({a, spread->GetLastChild()}))),
              Outcome::Refused);
    ExpectFresh("a step refused");

    // The ungroup command works on the selection, so the group is selected just before the command
    // is made.
    auto const ungroup = [&] {
        controller->SetSelection(Selection::CreateWithSingleObject(inner));
        return Counted<DocumentCommand>(MakeCounted<Commands::UngroupNodesCommand>());
    };
    // Each step stays done after its redo and the next one builds on it. Ungrouping comes last
    // because it takes `inner` out of the tree, which the rotation before it still needs.
    std::vector<std::pair<char const*, std::function<Counted<DocumentCommand>()>>> const steps{
        {"move a leaf", [&] { return Move(a, Geometry::Transform::Translation(3, 4)); }},
        {"rotate a group",
         [&] {
             return Move(inner, {0, -1, 0, 1, 0, 0});
         }},
        {"move the outer group", [&] { return Move(outer, Geometry::Transform::Translation(-7, 11)); }},
        {"ungroup", ungroup},
    };
    for (auto const& [name, step] : steps) {
        Measure();
        ASSERT_EQ(Execute(step()), Outcome::Stacked) << name;
        ExpectFresh(std::string(name) + " done");
        // The undo and the redo each start from filled boxes too, since either could leave one
        // stale by itself.
        Measure();
        ASSERT_TRUE(Undo());
        ExpectFresh(std::string(name) + " undone");
        Measure();
        ASSERT_TRUE(Redo());
        ExpectFresh(std::string(name) + " redone");
    }

    Reload();
    // Makes the reloaded group keep a box, so that the structural check has one to look at.
    spread->GetFirstChild()->GetSpreadVisibleBox();
    EXPECT_EQ(FindStructuralFault(*document), std::nullopt);
}

TEST_F(KeptBoxes, MovingOrUngroupingAGroupReadsNoneOfTheShapesInside)
{
    auto const group = AddGroup(spread, "many");
    // Shape i covers x from i to i + 0.5, so no two of them touch and each has its own share in
    // the box of the group.
    for (int i = 0; i < 1000; ++i)
        Add(group, MakeCounted<CountedOutline>(BoxOutline({1.0 * i, 0, i + 0.5, 1})));
    auto const holder = AddGroup(spread, "holder");
    ASSERT_NE(group->RemoveFromParent(), nullptr);
    ASSERT_TRUE(holder->AddChildBack(NodeChildListType::Main, group));
    // Counts the outline reads of one phase. The phase must also report success, since one that
    // failed early would read nothing and look like a good result.
    auto const reads = [&](std::function<bool()> const& phase) {
        CountedOutline::reads = 0;
        EXPECT_TRUE(phase());
        return CountedOutline::reads;
    };
    auto const ungroup = [&] {
        controller->SetSelection(Selection::CreateWithSingleObject(holder));
        return Execute<Commands::UngroupNodesCommand>() == Outcome::Stacked;
    };
    auto const move = [&] { return Execute(Move(group, Geometry::Transform::Translation(5, 3))) == Outcome::Stacked; };
    // A true rotation without rounding worries, as 0.6 squared and 0.8 squared add up to 1,
    // followed by a move by (40, -9).
    auto const turn = [&] { return Execute(Move(group, {0.6, -0.8, 40, 0.8, 0.6, -9})) == Outcome::Stacked; };

    // The first measure walks the shapes; after it, each phase reads what the groups keep.
    EXPECT_GT(reads(ungroup), 0);
    // Puts the holder back, so that the same ungrouping can be counted again, this time with the
    // boxes kept.
    EXPECT_TRUE(Undo());
    EXPECT_EQ(reads(ungroup), 0) << "ungroup";
    EXPECT_EQ(reads([&] { return Undo(); }), 0) << "ungroup undone";
    EXPECT_EQ(reads([&] { return Redo(); }), 0) << "ungroup redone";
    EXPECT_EQ(reads(move), 0) << "move";
    EXPECT_EQ(reads([&] { return Undo(); }), 0) << "move undone";
    EXPECT_EQ(reads([&] { return Redo(); }), 0) << "move redone";
    EXPECT_EQ(reads(turn), 0) << "turn";
    EXPECT_EQ(reads([&] { return Undo(); }), 0) << "turn undone";
    EXPECT_EQ(reads([&] { return Redo(); }), 0) << "turn redone";
    // Reading nothing is only worth something if the boxes are right. This check comes last
    // because it reads the outlines itself.
    ExpectFresh("moved and turned");
}

TEST_F(KeptBoxes, ATurnedOrMirroredGroupIsRedrawnOverAllThatItCoversNow)
{
    double const c = std::cos(0.5);
    double const s = std::sin(0.5);
    // The matrices are given by rows, so the third and sixth numbers are the move. The turn far
    // away has moves in the millions, where rounding in the coordinates is much coarser than near
    // the origin.
    std::vector<std::pair<char const*, Geometry::Transform>> const changes{
        {"a quarter turn", {0, -1, 0, 1, 0, 0}},           {"a turn and a move", {c, -s, 17, s, c, -3}},
        {"a turn far away", {s, c, 3e6, -c, s, -4e5}},     {"a mirror", {-1, 0, 5, 0, 1, 0}},
        {"a scale, measured again", {2, 0, 0, 0, 0.5, 0}},
    };
    for (auto const& [name, change] : changes) {
        Measure();
        ASSERT_EQ(Execute(Move(outer, change)), Outcome::Stacked) << name;
        // What the step redrew, before anything measures the group where it stands now.
        auto const bound = outer->GetSpreadRedrawBox();
        // Measured only after the redraw box has been taken, so that this walk can have no part in
        // it.
        auto const box = spread->MeasureSpreadVisibleBoxes().at(outer.Get());
        // Too small a box would leave part of the group undrawn. The check after this one limits
        // the other side: its factor of 1.5 leaves some room above the square root of two, about
        // 1.414.
        EXPECT_TRUE(bound.left <= box.left && bound.top <= box.top && bound.right >= box.right &&
                    bound.bottom >= box.bottom)
            << name;
        // A turned box is at most the square root of two as wide and high as what it holds turned.
        EXPECT_LE(bound.Width(), 1.5 * std::max(box.Width(), box.Height()) + 1e-3) << name;
        // Puts the group back, so that every change starts from the same place and none adds to
        // another.
        ASSERT_TRUE(Undo()) << name;
        ExpectFresh(std::string(name) + " undone");
    }
}

} // namespace
