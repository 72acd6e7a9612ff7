#pragma once

#include "platform/document/DocumentController.h"

#include <filesystem>
#include <iostream>

/// One part of the tour. Each scene's file defines a constant of this class, which enters it in the programme.
class Scene
{
public:
    using Play = void (*)(std::filesystem::path const& outputFolder);

    /// Scenes are played in the order of their positions.
    Scene(int position, char const* title, Play play);
};

/// Makes a named node the last of the parent's children.
template <class N, class... Arguments>
N& Add(Node& parent, char const* name, Arguments... arguments)
{
    auto const node = Kernel::MakeCounted<N>(arguments...);
    node->SetUserDescription(name);
    parent.AddChildBack(NodeChildListType::Main, node);
    return *node;
}

/// Prints the current spread's tree under a heading; selected nodes are starred.
void PrintTree(std::string_view heading, DocumentController const& controller);
