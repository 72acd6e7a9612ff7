// The example of the README, as a user of the installed libraries would write it.

#include <commands/shapes/UngroupNodesCommand.h>
#include <platform/document/CurvesNode.h>
#include <platform/document/GroupNode.h>
#include <platform/document/Storage.h>

#include <cstdlib>

// Succeeds only if the live document and the reopened one are both as expected.
int main()
{
    auto const controller = DocumentController::Create({0, 0, 800, 600});
    auto const group = Kernel::MakeCounted<GroupNode>();
    group->AddChildBack(NodeChildListType::Main, Kernel::MakeCounted<ShapeNode>());
    controller->GetCurrentSpread()->AddChildBack(NodeChildListType::Main, group);
    controller->SetSelection(Selection::CreateWithSingleObject(group));
    auto const before = SaveDocument(*controller);

    controller->GetQueue().Execute(Kernel::MakeCounted<Commands::UngroupNodesCommand>());

    // The history goes through the stream, so Undo works on a command rebuilt from bytes.
    auto const reopened = OpenDocument(SaveDocumentAndHistory(*controller));
    reopened->GetQueue().Undo();
    // The group without a parent proves that the command ran; had it done nothing, the bytes could
    // match all the same.
    return !group->GetParent() && SaveDocument(*reopened) == before ? EXIT_SUCCESS : EXIT_FAILURE;
}
