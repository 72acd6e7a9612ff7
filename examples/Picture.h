#pragma once

#include "examples/Tour.h"
#include "platform/document/RasterNode.h"

/// A document whose one layer, selected, is a landscape that the tour draws itself. For the scenes of raster effects.
class Picture
{
public:
    static constexpr int Width = 640;
    static constexpr int Height = 480;

    explicit Picture(std::filesystem::path outputFolder);

    DocumentController& GetController() const { return *m_controller; }

    /// Selects a disc in the middle, with a soft edge.
    void SelectDisc() const;

    /// Writes the layer as <name>.png.
    void Write(std::string const& name) const;
    /// Writes the layer before and after the command, as <name>-before.png and <name>-after.png, and undoes it.
    void ShowEffect(std::string const& name, Kernel::Counted<DocumentCommand> const& command) const;

private:
    std::filesystem::path m_outputFolder;
    Kernel::Counted<RasterNode> m_layer;
    Kernel::Counted<DocumentController> m_controller;
};
