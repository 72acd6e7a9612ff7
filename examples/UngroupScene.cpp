/*
 * Ungroups two nested groups and checks the tree through undo, redo and a reload. The groups carry
 * a shift and a scale, so the printed boxes show whether the squares keep their places once their
 * parents are gone. The last part saves the history with the document and undoes the ungrouping in
 * the reopened copy.
 */
#include "commands/shapes/UngroupAllNodesCommand.h"
#include "examples/Drawing.h"
#include "platform/document/GroupNode.h"
#include "platform/document/history/Storage.h"

namespace {

void AddSquare(Node& parent, char const* name, double left, Renderer::Colour colour)
{
    Paint(Add<ShapeNode>(parent, name, ShapeNode::Kind::Rectangle, Kernel::RectT<double>{left, 0, left + 10, 10}),
          colour);
}

void Play(std::filesystem::path const& outputFolder)
{
    auto const controller = DocumentController::Create({0, 0, 200, 100});
    Node& outer = Add<GroupNode>(*controller->GetCurrentSpread(), "outer");
    outer.SetTransform(Geometry::Transform::Translation(10, 0));
    AddSquare(outer, "a", 0, {1, 0, 0});
    Node& inner = Add<GroupNode>(outer, "inner");
    // The inner scale applies before the outer shift. Square b, from 10 to 20, is scaled to 20 to
    // 40 and shifted to 30 to 50; c, from 25 to 35, ends at 60 to 80.
    inner.SetTransform(Geometry::Transform::Scale(2, 2));
    AddSquare(inner, "b", 10, {0, 1, 0});
    AddSquare(inner, "c", 25, {0, 0, 1});
    controller->SetSelection(Selection::CreateWithSingleObject(&outer));
    PrintTree("Nested groups", *controller);
    DrawDocument(*controller, outputFolder / "ungroup-before.png", /*zoom*/ 3);

    auto& queue = controller->GetQueue();
    queue.Execute(Kernel::MakeCounted<Commands::UngroupAllNodesCommand>());
    PrintTree("After ungroup all", *controller);
    DrawDocument(*controller, outputFolder / "ungroup-after.png", /*zoom*/ 3);
    queue.Undo();
    PrintTree("After undo", *controller);
    // Puts the ungrouping back, so that it is the latest step done when the history is saved and
    // the undo in the reloaded document has it to take back.
    queue.Redo();
    PrintTree("After redo", *controller);

    auto const reloaded = OpenDocument(SaveDocumentAndHistory(*controller));
    reloaded->GetQueue().Undo();
    PrintTree("Saved with its history, reloaded and undone", *reloaded);
}

Scene const scene(10, "Ungroup", Play);

} // namespace
