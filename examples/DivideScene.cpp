/*
 * Divides two overlapping circles and a word, printing the node tree before, after and once
 * undone, with a picture of the first two states. The nodes are built unattached, then put in the
 * spread and selected together, since the command is given a flag and no nodes.
 */
#include "commands/shapes/DivideShapesCommand.h"
#include "examples/Drawing.h"

namespace {

using Kernel::MakeCounted;

Kernel::Counted<Node> MakeCircle(double left, Renderer::Colour colour, char const* name)
{
    auto const circle =
        MakeCounted<ShapeNode>(ShapeNode::Kind::Ellipse, Kernel::RectT<double>{left, 10, left + 80, 90});
    circle->SetBrushFillDescriptor(MakeCounted<Renderer::FillDescriptor>(colour));
    circle->SetUserDescription(name);
    return circle;
}

Kernel::Counted<Node> MakeWord(char const* text)
{
    auto const atts = MakeCounted<Story::GlyphAtts>();
    atts->size = 40;
    auto const word = MakeCounted<ArtTextNode>(MakeCounted<Story::Story>(), Geometry::Point{45, 65});
    word->SetText(Story::GlyphString(text), atts);
    // The text doubles as the node's name, so the printed tree shows which word it is.
    word->SetUserDescription(text);
    return word;
}

void Play(std::filesystem::path const& outputFolder)
{
    auto const controller = DocumentController::Create({0, 0, 200, 100});
    // The circles span x from 10 to 90 and from 60 to 140, so they overlap between 60 and 90. The
    // word starts at 45, inside the red circle.
    std::vector const nodes{MakeCircle(10, {1, 0, 0}, "red"), MakeCircle(60, {0, 0, 1}, "blue"), MakeWord("Cut")};
    for (auto const& node : nodes)
        controller->GetCurrentSpread()->AddChildBack(NodeChildListType::Main, node);
    controller->SetSelection(Selection::CreateWithNodes(nodes));
    PrintTree("Two circles and a word", *controller);
    DrawDocument(*controller, outputFolder / "divide-before.png", /*zoom*/ 3);

    constexpr bool retainAll = false;
    controller->GetQueue().Execute(MakeCounted<Commands::DivideShapesCommand>(retainAll));
    PrintTree("Divided", *controller);
    DrawDocument(*controller, outputFolder / "divide-after.png", /*zoom*/ 3);
    controller->GetQueue().Undo();
    PrintTree("After undo", *controller);
}

Scene const scene(80, "Divide shapes", Play);

} // namespace
