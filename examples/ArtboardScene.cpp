/*
 * Lays out three artboards, resizes one by a command and undoes that, printing the tree at each
 * stage and drawing the first two.
 */
#include "commands/settings/SetArtboardPropertiesCommand.h"
#include "examples/Drawing.h"

namespace {

void Play(std::filesystem::path const& outputFolder)
{
    using Box = Kernel::RectT<double>;
    auto const controller = DocumentController::Create({-30, -30, 300, 300});
    Node& spread = *controller->GetCurrentSpread();
    // The cover ends at 100 and its neighbours start at 150, which makes the gap of 50.
    auto& cover = Add<ArtboardNode>(spread, "cover", Box{0, 0, 100, 100});
    Paint(cover, {1, 0.9f, 0.6f}, 2);
    Paint(Add<ShapeNode>(cover, "logo", ShapeNode::Kind::Ellipse, Box{40, 40, 60, 60}), {0.8f, 0.1f, 0.1f});
    Paint(Add<ArtboardNode>(spread, "beside", Box{150, 0, 250, 100}), {0.8f, 0.9f, 1}, 2);
    Paint(Add<ArtboardNode>(spread, "diagonal", Box{150, 150, 250, 250}), {0.8f, 1, 0.8f}, 2);
    // The command is given no target, so the cover has to be selected before it runs.
    controller->SetSelection(Selection::CreateWithSingleObject(&cover));
    PrintTree("Three artboards, 50 apart", *controller);
    DrawDocument(*controller, outputFolder / "artboards-before.png");

    auto const resize = Kernel::MakeCounted<Commands::SetArtboardPropertiesCommand>();
    resize->SetDimensions({120, 120});
    // Growing from 100 to 120 about the centre adds 10 on each side. The gap of 50 would shrink to
    // 40 if the others stayed put.
    resize->SetAnchorType(SpatialAnchor::Centre);
    controller->GetQueue().Execute(resize);
    PrintTree("The cover resized about its centre; the others make room", *controller);
    DrawDocument(*controller, outputFolder / "artboards-after.png");
    controller->GetQueue().Undo();
    PrintTree("After undo", *controller);
}

Scene const scene(110, "Artboards", Play);

} // namespace
