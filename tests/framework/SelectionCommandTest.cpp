/*
 * A command that logs each node it receives shows which nodes of a selection are visited, and in
 * what order. The log is never cleared and a slash closes each pass, so one string holds the
 * command's whole history. The tests run it on a small shared tree, or sort a selection of that
 * tree directly.
 */
#include "framework/OrderedSelectionCommand.h"
#include "tests/support/DocumentTest.h"

namespace {

/// Notes which of its receivers each node reaches: groups in brackets, other logical nodes and shapes bare.
class VisitingCommand : public OrderedSelectionCommand<VisitingCommand>
{
public:
    VisitingCommand(Counted<Selection const> selection, bool reverse)
        : OrderedSelectionCommand(std::move(selection)), m_reverse(reverse)
    {
        AddTranslators<GroupNode, LogicalNode, ShapeNode>();
    }

    Kernel::LocalisedString GetDescription() const override { return {}; }
    Kernel::ClassProperties const* GetObjectClassProperties() const override { return nullptr; }
    void Notify(Kernel::NotificationList&) override { visits += '/'; }
    bool VisitInReverse() const override { return m_reverse; }

    void Receive(GroupNode* group) { visits += "[" + group->GetDescription() + "]"; }
    void Receive(Node* node) { visits += node->GetDescription(); }

    std::string visits;

private:
    bool m_reverse;
};

struct SelectionCommands : DocumentTest
{
    // Declaration order matters: b is built inside a, and the later siblings follow in document
    // order.
    Counted<Node> a = AddGroup(spread, "a");
    Counted<Node> b = AddRectangle(a, "b");
    Counted<Node> ignored = Add(spread, MakeCounted<PolyCurveNode>(), "ignored");
    Counted<Node> c = Add(spread, MakeCounted<CloudSyncedNode>(), "c");
};

TEST_F(SelectionCommands, EachPhaseVisitsInDocumentOrderAndUndoTheOtherWay)
{
    auto const picked = Selection::CreateWithNodes({c, ignored, b, a});
    // The four passes are execute, undo, redo and teardown, the last in the same order as execute.
    // The selection lists c first, yet a forward pass starts at a; the curve node matches no
    // translator and leaves no trace.
    for (auto const& [reverse, expected] :
         {std::pair{false, "[a]bc/cb[a]/[a]bc/[a]bc/"}, std::pair{true, "cb[a]/[a]bc/cb[a]/cb[a]/"}}) {
        auto const command = MakeCounted<VisitingCommand>(picked, reverse);
        Execute(command);
        Undo();
        Redo();
        // The teardown visits once more, and is heard of too.
        controller->GetQueue().ClearHistory();
        EXPECT_EQ(command->visits, expected);
        EXPECT_EQ(command->GetOrigSelection(), picked);
        // The item left is the last node visited: c going forwards, a in reverse.
        EXPECT_EQ(command->GetSelectionItem()->GetSelectable(), reverse ? a : c);
        EXPECT_EQ(command->CountStoredObjects(), 0u);
    }
}

TEST_F(SelectionCommands, AnOrderedSelectionFollowsTheDocumentAcrossListsAndDepths)
{
    auto const clip = MakeCounted<ShapeNode>();
    clip->SetUserDescription("k");
    ASSERT_TRUE(a->AddChildBack(NodeChildListType::Clip, clip));
    auto const d = AddGroup(c, "d");
    auto const e = AddRectangle(d, "e");
    // The clip list comes after the main children, so k follows b. The duplicate e stays, and d is
    // absent because it was not selected.
    auto const ordered = Selection::CreateWithNodes({e, clip, c, b, a, e})->GetOrdered();
    Strings names;
    for (auto const& node : ordered->GetNodes())
        names.push_back(node->GetDescription());
    EXPECT_EQ(names, (Strings{"a", "b", "k", "c", "e", "e"}));
}

TEST_F(SelectionCommands, TheDocumentsSelectionIsAdoptedOnce)
{
    Select({b});
    auto const command = MakeCounted<VisitingCommand>(nullptr, false);
    Execute(command);
    // Undo must still visit b, which the command took from the document when it was executed.
    Select({c});
    Undo();
    EXPECT_EQ(command->visits, "b/b/");
}

TEST_F(SelectionCommands, AnUntrustedCommandOnNodesOutsideTheDocumentIsRefused)
{
    // Only c is detached; a stays in the document, so one outside node is enough for refusal.
    auto const command = MakeCounted<VisitingCommand>(Selection::CreateWithNodes({a, c->RemoveFromParent()}), false);
    command->MarkUntrusted();
    EXPECT_EQ(Execute(command), Outcome::Refused);
    EXPECT_TRUE(command->WasRefusedFor(DomainCommand::Refusal::ForeignSelection));
}

} // namespace
