/*
 * Measures a node tree and composes its text once, so that the picture can then be drawn in any
 * number of blocks. The constructor fills the options with boxes on the spread and composed text
 * frames; Draw hands them on as const, so that blocks on several threads can share them.
 * GetDrawnAreas reads the same boxes to tell which cells of a grid are worth drawing at all.
 */
#include "platform/document/rendering/DynamicNodeRenderingEngine.h"

#include "platform/document/SpreadNode.h"
#include "platform/kernel/Cast.h"

// Members are initialised in the order of their declaration, so m_root must stay declared before
// m_options, which is measured through it.
DynamicNodeRenderingEngine::DynamicNodeRenderingEngine(Kernel::Counted<Node const> root, Settings settings)
    : m_root(std::move(root)), m_settings(std::move(settings)), m_options{m_root->MeasureSpreadVisibleBoxes()}
{
    for (auto const& [node, box] : m_options.spreadBoxes) {
        if (auto const* const text = CachedInterfaceCast<TextNode>(node))
            EnsureTextComposed(*text);
    }
}

std::vector<Raster::PixelRect> DynamicNodeRenderingEngine::GetDrawnAreas(Kernel::SizeT<int> cell) const
{
    Raster::PixelRect const all{0, 0, m_settings.width, m_settings.height};
    if (m_settings.whiteBackground)
        return {all};
    // Rounded up so that a partly filled last cell counts: a width of 1000 with cells of 256 gives
    // 1255 / 256 = 4 columns. Both sides of a cell must be above zero.
    int const columns = (all.right + cell.width - 1) / cell.width;
    int const rows = (all.bottom + cell.height - 1) / cell.height;
    std::vector<bool> drawn(static_cast<std::size_t>(columns) * rows);
    auto const mark = [&](Kernel::RectT<double> const& spreadBox) {
        // Smoothing may reach into the pixels beside a box's edge.
        constexpr double smoothing = 2;
        auto const pixels = Raster::GetPixelsAround(m_settings.spreadToPixels.ApplyToBox(spreadBox), smoothing, all);
        if (pixels.IsEmpty())
            return;
        // The right and bottom edges are exclusive, hence the - 1: pixels 250 to 512 with cells of
        // 256 mark columns 0 and 1, not 2.
        for (int row = pixels.top / cell.height; row <= (pixels.bottom - 1) / cell.height; ++row) {
            for (int column = pixels.left / cell.width; column <= (pixels.right - 1) / cell.width; ++column)
                drawn[static_cast<std::size_t>(row) * columns + column] = true;
        }
    };
    auto const measured = [&](Node const* node) {
        auto const found = m_options.spreadBoxes.find(node);
        return found == m_options.spreadBoxes.end() ? Kernel::EmptyBox : found->second;
    };
    // A spread draws nothing of its own: its box is that of its pages. Children that are not drawn were not measured.
    if (!CachedInterfaceCast<SpreadNode const>(m_root.Get()))
        mark(measured(m_root.Get()));
    for (auto const list : AllChildLists) {
        for (auto const& child : m_root->GetChildren(list)) {
            if (auto const box = measured(child.Get()); box != Kernel::EmptyBox)
                mark(box);
        }
    }

    // Runs of cells along each row, joined with the same run of the row above.
    std::vector<Raster::PixelRect> areas;
    // Indices rather than references, because areas may reallocate as it grows.
    std::vector<std::size_t> above;
    for (int row = 0; row < rows; ++row) {
        std::vector<std::size_t> here;
        for (int column = 0; column < columns;) {
            if (!drawn[static_cast<std::size_t>(row) * columns + column]) {
                ++column;
                continue;
            }
            int const start = column;
            while (column < columns && drawn[static_cast<std::size_t>(row) * columns + column])
                ++column;
            // The last column or row of cells may reach past the picture, so the run is cut to it.
            Raster::PixelRect const run = Raster::Intersection(
                all, {start * cell.width, row * cell.height, column * cell.width, (row + 1) * cell.height});
            // Both edges must agree, or the joined area would no longer be a rectangle: a run from
            // 0 to 256 below one from 0 to 512 starts an area of its own.
            auto const joined = std::ranges::find_if(above, [&](std::size_t index) {
                return areas[index].left == run.left && areas[index].right == run.right;
            });
            if (joined != above.end()) {
                areas[*joined].bottom = run.bottom;
                here.push_back(*joined);
            } else {
                here.push_back(areas.size());
                areas.push_back(run);
            }
        }
        above = std::move(here);
    }
    return areas;
}

void DynamicNodeRenderingEngine::EnsureTextComposed(TextNode const& text)
{
    // The first frame of a flow enters all the frames of that flow, so the later ones stop here
    // and their story is composed only once.
    if (m_options.composedFrames.contains(&text))
        return;
    auto const story = text.MakeComposedStory();
    std::size_t index = 0;
    for (TextNode const* frame : text.GetFlowFrames())
        m_options.composedFrames[frame] = {story, index++};
}

void DynamicNodeRenderingEngine::Draw(Raster::DynamicBuffer& block, Kernel::PointT<int> origin, bool const* abort) const
{
    // The right-hand transform applies first: a point goes to the picture's pixels, then back by
    // the origin. With an origin of (256, 0), pixel column 300 lands in column 44 of the block.
    auto const toBlock = Geometry::Transform::Translation(-origin.x, -origin.y) * m_settings.spreadToPixels;
    Renderer::BitmapRenderTarget target(block, toBlock, m_settings.target);
    target.SetAbortPointer(abort);
    target.PushTransform(m_root->GetLocalToSpreadTransform());
    m_root->Render(target, m_options);
}
