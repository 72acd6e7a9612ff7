/*
 * Checks the commands that mark nodes as decoration and set their metadata values, above all that
 * undo gives back what each node had. The fixture selects a node with a mark and two values beside
 * a node with neither, so one old value kept for the whole selection could not restore both.
 * CheckLifeCycle leaves its command done, and the checks after it read the new state.
 */
#include "commands/shapes/SetMarkAsDecorationCommand.h"
#include "commands/shapes/SetMetadataTagCommand.h"
#include "tests/support/DocumentTest.h"

namespace {

using Commands::SetMarkAsDecorationCommand;
using Commands::SetMetadataTagCommand;

class TagTest : public DocumentTest
{
protected:
    TagTest()
    {
        tagged->SetMarkAsDecoration(true);
        tagged->AddMetadataValueForKey("alt", "y");
        tagged->AddMetadataValueForKey("alt", "x");
        // plain is listed twice, so a command meets it again after changing it and must not take
        // the new value for the old one.
        Select({tagged, plain, plain});
    }

    Counted<Node> tagged = AddRectangle(spread, "tagged");
    Counted<Node> plain = AddRectangle(spread, "plain");
};

TEST_F(TagTest, EachNodeGetsItsOwnMarkBack)
{
    auto const command = MakeCounted<SetMarkAsDecorationCommand>(true);
    // A clone is run here, which leaves command itself unused for the preview below.
    CheckLifeCycle(command->Clone());
    EXPECT_TRUE(plain->GetMarkAsDecoration());

    command->SetPreview(true);
    Execute(command);
    EXPECT_EQ(NotificationNames(), Strings{"MetadataChanged"});
    EXPECT_FALSE(FindNotification<DocumentNotification>()->IsPreview());
}

TEST_F(TagTest, MarksAreStepsOfTheirOwn)
{
    Execute<SetMarkAsDecorationCommand>(false);
    EXPECT_EQ(Execute<SetMarkAsDecorationCommand>(true), Outcome::Stacked);
    // After one Undo tagged would still be unmarked by the first command; it is marked again only
    // if both steps are taken back.
    Undo();
    Undo();
    EXPECT_TRUE(tagged->GetMarkAsDecoration());
}

TEST_F(TagTest, EditsOfOneKeyMergeAndUndoRestoresEveryValue)
{
    CheckLifeCycle(MakeCounted<SetMetadataTagCommand>("alt", "z"));
    EXPECT_EQ(NotificationNames(), (Strings{"MetadataChanged", "DescriptionChanged"}));
    Undo();

    Execute<SetMetadataTagCommand>("alt", "z");
    EXPECT_EQ(Execute<SetMetadataTagCommand>("alt", "w"), Outcome::Merged);
    EXPECT_EQ(Execute<SetMetadataTagCommand>("title", "t"), Outcome::Stacked);
    // The first Undo takes back "title", the second "z" and "w" together. Redo then goes straight
    // to "w".
    Undo();
    Undo();
    EXPECT_EQ(tagged->GetMetadataValuesForKey("alt"), (Strings{"y", "x"}));
    EXPECT_EQ(plain->GetMetadataValuesForKey("alt"), Strings{});
    Redo();
    EXPECT_EQ(tagged->GetMetadataValuesForKey("alt"), Strings{"w"});
}

TEST_F(TagTest, AnEmptyValueRemovesTheKeyUnlessItIsAllowed)
{
    tagged->AddChildBack(NodeChildListType::Caption, MakeCounted<ShapeNode>());
    for (bool const allow : {false, true}) {
        auto const command = MakeCounted<SetMetadataTagCommand>("alt", "");
        command->SetAllowEmptyValue(allow);
        CheckLifeCycle(command->Clone());
        // An allowed empty value is stored as one empty string, which differs from having no
        // values.
        EXPECT_EQ(tagged->GetMetadataValuesForKey("alt"), allow ? Strings{""} : Strings{});
        EXPECT_TRUE(FindNotification<InvalidateDocumentNotification>()) << "for the caption";
    }
}

TEST_F(TagTest, AnEmptyValueDoesNotMergeIntoACommandThatWouldRedoItDifferently)
{
    Execute<SetMetadataTagCommand>("alt", "z");
    // The flag is set on this command alone, and a merge that took over the value without it could
    // redo as a removal.
    auto const empty = MakeCounted<SetMetadataTagCommand>("alt", "");
    empty->SetAllowEmptyValue(true);
    CheckLifeCycle(empty);
}

/// Undo tries the record before the last one it found before its index: a guess that is not checked against the node
/// would give a node another's value where the selection repeats nodes or a reloaded history is undone.
TEST_F(TagTest, UndoGivesEachNodeItsOwnValueWhateverTheOrderOfTheSelection)
{
    std::vector<Counted<Node>> nodes{tagged, plain};
    for (int i = 0; i < 6; ++i) {
        nodes.push_back(AddRectangle(spread, "n" + std::to_string(i)));
        // Marks n0 and n3, so with tagged the marks in nodes are 1 0 1 0 0 1 0 0.
        nodes.back()->SetMarkAsDecoration(i % 3 == 0);
    }
    auto const marks = [&] {
        std::vector<bool> result;
        for (auto const& node : nodes)
            result.push_back(node->GetMarkAsDecoration());
        return result;
    };
    auto const before = marks();
    auto const& n = nodes;
    // Eleven entries cover the eight nodes, with n[4], n[0] and n[2] listed twice, out of document
    // order.
    Select({n[4], n[0], n[4], n[6], n[1], n[7], n[0], n[3], n[2], n[5], n[2]});
    for (bool const reload : {false, true}) {
        SCOPED_TRACE(reload ? "after reloading the history" : "as run");
        if (!reload)
            Execute<SetMarkAsDecorationCommand>(true);
        else
            Redo();
        EXPECT_EQ(marks(), std::vector<bool>(nodes.size(), true));
        if (reload) {
            Reload();
            // Reloading makes new nodes, so the list is filled again from the spread. marks holds
            // nodes by reference and reads the new list.
            nodes = {};
            for (Node* node = spread->GetFirstChild(NodeChildListType::Main); node; node = node->GetNextSibling())
                nodes.emplace_back(node);
        }
        Undo();
        EXPECT_EQ(marks(), before);
        Redo();
        Undo();
        EXPECT_EQ(marks(), before);
    }
}

TEST_F(TagTest, ListsOfUnequalLengthAreRefused)
{
    auto const fields = [&](Kernel::OutSerialiser& out) {
        // Writes one old node and no old value to go with it.
        SaveObjectArrayProperty(out, "OldN"_tag, std::vector{plain});
    };
    EXPECT_THROW(LoadWithFields(SetMarkAsDecorationCommand::GetTypeClassProperties(), fields), Kernel::LoadException);
    EXPECT_THROW(LoadWithFields(SetMetadataTagCommand::GetTypeClassProperties(), fields), Kernel::LoadException);
}

} // namespace
