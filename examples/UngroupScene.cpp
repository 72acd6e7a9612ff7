#include "commands/shapes/UngroupAllNodesCommand.h"
#include "examples/Tour.h"
#include "platform/document/CurvesNode.h"
#include "platform/document/GroupNode.h"
#include "platform/document/Storage.h"

namespace {

Node& Add(Node& parent, Kernel::Counted<Node> const& node, char const* name)
{
    node->SetUserDescription(name);
    parent.AddChildBack(NodeChildListType::Main, node);
    return *node;
}

Kernel::Counted<Node> MakeSquare(double left)
{
    return Kernel::MakeCounted<ShapeNode>(ShapeNode::Kind::Rectangle, Kernel::RectT<double>{left, 0, left + 10, 10});
}

void Play(std::filesystem::path const&)
{
    auto const controller = DocumentController::Create({0, 0, 200, 100});
    Node& outer = Add(*controller->GetCurrentSpread(), Kernel::MakeCounted<GroupNode>(), "outer");
    outer.SetTransform(Geometry::Transform::Translation(10, 0));
    Add(outer, MakeSquare(0), "a");
    Node& inner = Add(outer, Kernel::MakeCounted<GroupNode>(), "inner");
    inner.SetTransform(Geometry::Transform::Scale(2, 2));
    Add(inner, MakeSquare(10), "b");
    Add(inner, MakeSquare(25), "c");
    controller->SetSelection(Selection::CreateWithSingleObject(&outer));
    PrintTree("Nested groups", *controller);

    auto& queue = controller->GetQueue();
    queue.Execute(Kernel::MakeCounted<Commands::UngroupAllNodesCommand>());
    PrintTree("After ungroup all", *controller);
    queue.Undo();
    PrintTree("After undo", *controller);
    queue.Redo();
    PrintTree("After redo", *controller);

    auto const reloaded = OpenDocument(SaveDocumentAndHistory(*controller));
    reloaded->GetQueue().Undo();
    PrintTree("Saved with its history, reloaded and undone", *reloaded);
}

Scene const scene(10, "Ungroup", Play);

} // namespace
