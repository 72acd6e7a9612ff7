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
        Select({tagged, plain, plain});
    }

    Counted<Node> tagged = AddRectangle(spread, "tagged");
    Counted<Node> plain = AddRectangle(spread, "plain");
};

TEST_F(TagTest, EachNodeGetsItsOwnMarkBack)
{
    auto const command = MakeCounted<SetMarkAsDecorationCommand>(true);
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
        EXPECT_EQ(tagged->GetMetadataValuesForKey("alt"), allow ? Strings{""} : Strings{});
        EXPECT_TRUE(FindNotification<InvalidateDocumentNotification>()) << "for the caption";
    }
}

TEST_F(TagTest, AnEmptyValueDoesNotMergeIntoACommandThatWouldRedoItDifferently)
{
    Execute<SetMetadataTagCommand>("alt", "z");
    auto const empty = MakeCounted<SetMetadataTagCommand>("alt", "");
    empty->SetAllowEmptyValue(true);
    CheckLifeCycle(empty);
}

TEST_F(TagTest, ListsOfUnequalLengthAreRefused)
{
    auto const fields = [&](Kernel::OutSerialiser& out) {
        SaveObjectArrayProperty(out, "OldN"_tag, std::vector{plain});
    };
    EXPECT_THROW(LoadWithFields(SetMarkAsDecorationCommand::GetTypeClassProperties(), fields), Kernel::LoadException);
    EXPECT_THROW(LoadWithFields(SetMetadataTagCommand::GetTypeClassProperties(), fields), Kernel::LoadException);
}

} // namespace
