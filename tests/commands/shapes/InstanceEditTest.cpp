/*
 * Checks that editing nodes inside a linked instance of a symbol cuts the links between the
 * instance and its masters, and that Undo restores them. The fixture builds a symbol and a copy of
 * it on the spread, linked node by node. Links() then sums up both ends of these links in one
 * string, which the tests compare before a step, after it, after its undo and redo, and after a
 * reload.
 */
#include "commands/shapes/DivideShapesCommand.h"
#include "commands/shapes/FillHolesCommand.h"
#include "commands/shapes/UngroupNodesCommand.h"
#include "tests/commands/shapes/ShapeTest.h"

namespace {

using namespace Commands;
using Testing::MakeRectangles;
using Testing::Outline;

Outline const Square = MakeRectangles({{0, 0, 10, 10}});
// The hole is wound against the outer box, and the frame overlaps the square from 4 to 10 in both
// directions.
Outline const Frame = MakeRectangles({{4, 4, 14, 14}, {11, 7, 7, 11}});

/// An instance I of a symbol, with a group G inside it that holds two overlapping shapes, one with a hole.
class InstanceEdit : public ShapeTest
{
protected:
    InstanceEdit()
    {
        auto const symbol = MakeCounted<GroupNode>();
        auto const nested = Add(symbol.Get(), MakeCounted<GroupNode>());
        std::vector<Counted<Node>> parts;
        for (Outline const& outline : {Square, Frame})
            parts.push_back(Add(nested.Get(), MakeShape(outline, Red)));
        document->EditSymbols() = {symbol};

        auto const instance = AddGroup(spread, "I", Geometry::Transform::Translation(20, 0));
        auto const group = AddGroup(instance, "G");
        instance->SetLinkMaster(symbol);
        group->SetLinkMaster(nested);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            auto const shape = Add(group.Get(), MakeShape(i == 0 ? Square : Frame, Red), i == 0 ? "a" : "b");
            shape->SetLinkMaster(parts[i]);
        }
    }

    // Searches depth first and returns the first match, or null. Without a parent it starts at the
    // spread.
    Node* Find(std::string const& name, Node const* parent = nullptr) const
    {
        for (auto const& child : (parent ? parent : spread.Get())->GetChildren()) {
            if (child->GetDescription() == name)
                return child;
            if (auto* const found = Find(name, child))
                return found;
        }
        return nullptr;
    }

    /// The names of the linked nodes on the spread, in document order, and how many nodes the masters list.
    std::string Links(Node const* parent = nullptr) const
    {
        std::string text;
        for (auto const& child : (parent ? parent : spread.Get())->GetChildren()) {
            if (child->IsLinked())
                text += child->GetDescription() + " ";
            text += Links(child);
        }
        // Recursive calls return only the names; the outermost call, the one without a parent,
        // goes on to count the masters' side once.
        if (parent)
            return text;
        std::size_t listed = 0;
        // Walks the first symbol and all its descendants with a stack of its own. A link that was
        // cut at one end only shows up as a number that does not match the names.
        std::vector<Node*> masters{document->GetSymbols().front()};
        while (!masters.empty()) {
            Node* const master = masters.back();
            masters.pop_back();
            listed += master->GetLinkedNodes().size();
            for (auto const& child : master->GetChildren())
                masters.push_back(child);
        }
        return text + std::to_string(listed);
    }
};

TEST_F(InstanceEdit, AnEditInsideALinkedInstanceDetachesItAndUndoLinksItAgain)
{
    struct Case
    {
        char const* name;
        std::vector<char const*> selected;
        std::function<Counted<DocumentCommand>()> make;
    };
    Case const cases[]{
        {"ungroup", {"G"}, [] { return MakeCounted<UngroupNodesCommand>(); }},
        {"divide", {"a", "b"}, [] { return MakeCounted<DivideShapesCommand>(false); }},
        {"fill holes", {"b"}, [] { return MakeCounted<FillHolesCommand>(false); }},
    };
    std::string const linked = "I G a b 4";
    ASSERT_EQ(Links(), linked);
    for (Case const& test : cases) {
        SCOPED_TRACE(test.name);
        // Looked up by name for each case, so that nothing rests on node pointers from before the
        // Reload of the previous one.
        std::vector<Counted<Node>> selection;
        for (char const* name : test.selected)
            selection.push_back(Find(name));
        Select(selection);
        auto const before = Snapshot();

        CheckLifeCycle(test.make());
        EXPECT_EQ(Links(), "0");
        ASSERT_TRUE(Undo());
        EXPECT_EQ(Links(), linked);
        ASSERT_TRUE(Redo());
        // Reloading while the step is done makes the next Undo restore the links from the stored
        // history.
        Reload();
        EXPECT_EQ(Links(), "0");
        ASSERT_TRUE(Undo());
        EXPECT_EQ(Links(), linked);
        EXPECT_EQ(Snapshot(), before);
        // The document is back where the case began; clearing the queue gives the next case an
        // empty history as well.
        controller->GetQueue().ClearHistory();
    }
}

TEST_F(InstanceEdit, WithoutTheDetachAnswerTheInstanceKeepsItsLink)
{
    struct KeepingLinks : UngroupNodesCommand
    {
        bool ShouldDetachLinksOnEdit(Counted<Kernel::Countable const> const&) const override { return false; }
    };
    Select({Find("G")});
    EXPECT_EQ(Execute(MakeCounted<KeepingLinks>()), Outcome::Stacked);
    // G is ungrouped and no longer on the spread, so three names are left, but its master still
    // lists it, which keeps the count at four.
    EXPECT_EQ(Links(), "I a b 4");
}

} // namespace
