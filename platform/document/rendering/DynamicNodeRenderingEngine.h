#pragma once

#include "platform/document/TextNode.h"
#include "platform/kernel/Dispatch.h"
#include "platform/renderer/BitmapRenderTarget.h"

/// What is worked out once for all blocks of a picture.
struct Node::NodeRenderOptions
{
    /// For a target whose logical space is the spread's: a node whose box misses the target is skipped with all that it
    /// holds.
    Boxes spreadBoxes;
    /// Text that is not here is composed each time it is drawn.
    std::unordered_map<TextNode const*, ComposedFramePtr> composedFrames;
};

/// A node made ready to be drawn block by block, from several threads at once. The tree must not change meanwhile.
class CORVANE_API DynamicNodeRenderingEngine
{
public:
    struct Settings
    {
        int width = 0;
        int height = 0;
        Raster::Format format = Raster::Format::RGBA8;
        Geometry::Transform spreadToPixels;
        Renderer::BitmapRenderTarget::Settings target;
        bool whiteBackground = false; ///< Or else transparent.
        int maxThreads = Kernel::Dispatch::AllThreads;
    };

    DynamicNodeRenderingEngine(Kernel::Counted<Node const> root, Settings settings);

    Settings const& GetSettings() const { return m_settings; }

    /// Where drawing into a blank picture can change pixels, as rectangles of whole cells of a grid that starts at
    /// (0, 0), which don't overlap: all of the picture for a white background, else the cells around what the root
    /// holds and draws. None when nothing is drawn.
    std::vector<Raster::PixelRect> GetDrawnAreas(Kernel::SizeT<int> cell) const;

    /// Draws over what the buffer holds. Its first pixel is the engine's pixel `origin`.
    void Draw(Raster::DynamicBuffer& block, Kernel::PointT<int> origin, bool const* abort = nullptr) const;

private:
    void EnsureTextComposed(TextNode const& text);

    Kernel::Counted<Node const> m_root;
    Settings m_settings;
    Node::NodeRenderOptions m_options;
};
