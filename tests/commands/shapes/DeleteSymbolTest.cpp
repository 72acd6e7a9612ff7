/*
 * Checks that deleting a symbol takes it off the document's list and unlinks the nodes that follow
 * it, and that Undo restores both. The fixture links an instance and its part to the symbol b and
 * its part. The tests then run the command as a normal step, as a preview and from stored fields.
 */
#include "commands/shapes/DeleteSymbolCommand.h"
#include "tests/support/DocumentTest.h"

namespace {

using Commands::DeleteSymbolCommand;
using Nodes = std::vector<Counted<Node>>;

class DeleteSymbolTest : public DocumentTest
{
protected:
    DeleteSymbolTest()
    {
        // With b in the middle, Undo has to return it to its index and not just append it.
        document->EditSymbols() = {a, b, c};
        instance->SetLinkMaster(b);
        AddRectangle(instance, "part")->SetLinkMaster(AddRectangle(b, "part"));
    }

    Counted<Node> a = MakeCounted<GroupNode>();
    Counted<Node> b = MakeCounted<GroupNode>();
    Counted<Node> c = MakeCounted<GroupNode>();
    Counted<Node> instance = AddGroup(spread, "instance");
};

TEST_F(DeleteSymbolTest, InstancesBecomeOrdinaryNodes)
{
    CheckLifeCycle(MakeCounted<DeleteSymbolCommand>(b));
    EXPECT_EQ(document->GetSymbols(), (Nodes{a, c}));
    EXPECT_FALSE(instance->IsLinked() || instance->GetFirstChild()->IsLinked());
    EXPECT_EQ(NotificationNames(), (Strings{"SymbolsChanged", "NodesChanged"}));

    // Nothing is linked to c, so no change of nodes is announced.
    CheckLifeCycle(MakeCounted<DeleteSymbolCommand>(c));
    EXPECT_EQ(NotificationNames(), Strings{"SymbolsChanged"});
}

TEST_F(DeleteSymbolTest, APartThatHasLeftItsInstanceIsDetachedToo)
{
    // Outside the instance the part is found only by its own link to the part within b.
    auto const stray = Add(spread, instance->GetFirstChild()->RemoveFromParent());
    CheckLifeCycle(MakeCounted<DeleteSymbolCommand>(b));
    EXPECT_FALSE(stray->IsLinked());
}

TEST_F(DeleteSymbolTest, APreviewBecomesTheNextOne)
{
    // The preview of a must first take back that of b, so b is listed and linked again.
    for (auto const& symbol : {b, a}) {
        auto const command = MakeCounted<DeleteSymbolCommand>(symbol);
        command->SetPreview(true);
        Execute(command);
    }
    EXPECT_EQ(document->GetSymbols(), (Nodes{b, c}));
    EXPECT_TRUE(instance->IsLinked());
    controller->GetQueue().CancelPreview();
    EXPECT_EQ(document->GetSymbols(), (Nodes{a, b, c}));
}

TEST_F(DeleteSymbolTest, AStoredCommandWithAWrongSymbolOrIndexChangesNothing)
{
    auto const before = Snapshot();
    // The list holds three symbols, so 4 and -2 lie outside it; the document is a node but no
    // symbol.
    std::pair<Counted<Node>, int> const cases[] = {
        {nullptr, 0}, {MakeCounted<GroupNode>(), 4}, {MakeCounted<GroupNode>(), -2}, {document, 0}};
    for (auto const& fields : cases) {
        auto const command = LoadWithFields(DeleteSymbolCommand::GetTypeClassProperties(), [&](auto& out) {
            out.SaveType("OlIn"_tag, fields.second);
            SaveObjectProperty(out, "SymN"_tag, fields.first);
        });
        // Undo comes first to cover a stored command that was never done.
        for (auto const step : {&Command::Undo, &Command::Redo, &Command::Do, &Command::Undo}) {
            (*command.*step)();
            EXPECT_TRUE(Snapshot() == before);
        }
    }
}

} // namespace
