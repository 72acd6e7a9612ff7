#include "commands/settings/SetArtboardPropertiesCommand.h"
#include "examples/Tour.h"

namespace {

template <class N, class... Arguments>
Node& Add(Node& parent, char const* name, Arguments... arguments)
{
    auto const node = Kernel::MakeCounted<N>(arguments...);
    node->SetUserDescription(name);
    parent.AddChildBack(NodeChildListType::Main, node);
    return *node;
}

void Play(std::filesystem::path const&)
{
    using Box = Kernel::RectT<double>;
    auto const controller = DocumentController::Create({0, 0, 400, 400});
    Node& spread = *controller->GetCurrentSpread();
    Node& cover = Add<ArtboardNode>(spread, "cover", Box{0, 0, 100, 100});
    Add<ShapeNode>(cover, "logo", ShapeNode::Kind::Ellipse, Box{40, 40, 60, 60});
    Add<ArtboardNode>(spread, "beside", Box{150, 0, 250, 100});
    Add<ArtboardNode>(spread, "diagonal", Box{150, 150, 250, 250});
    controller->SetSelection(Selection::CreateWithSingleObject(&cover));
    PrintTree("Three artboards, 50 apart", *controller);

    auto const resize = Kernel::MakeCounted<Commands::SetArtboardPropertiesCommand>();
    resize->SetDimensions({120, 120});
    resize->SetAnchorType(SpatialAnchor::Centre);
    controller->GetQueue().Execute(resize);
    PrintTree("The cover resized about its centre; the others make room", *controller);
    controller->GetQueue().Undo();
    PrintTree("After undo", *controller);
}

Scene const scene(110, "Artboards", Play);

} // namespace
