/*
 * Gives shapes their paint and turns a document into a PNG. Drawing works on a copy made by saving
 * and reopening: paper is put beneath the content, page and children are enlarged, everything is
 * flattened to one bitmap, and that is written out.
 */
#include "examples/Drawing.h"

#include "imagefile/ImageFile.h"
#include "platform/document/history/Storage.h"
#include "platform/kernel/Trace.h"
#include "platform/raster/Transfer.h"
#include "raster/effects/flatten/FlattenCommand.h"

using Kernel::MakeCounted;

void Paint(CurvesNode& shape, Renderer::Colour fill, double lineWeight)
{
    shape.SetBrushFillDescriptor(MakeCounted<Renderer::FillDescriptor>(fill));
    shape.SetPenFillDescriptor(MakeCounted<Renderer::FillDescriptor>(Renderer::Colour{0.1f, 0.1f, 0.2f}));
    shape.SetLineStyleDescriptor(
        MakeCounted<Renderer::LineStyleDescriptor>(MakeCounted<Renderer::LineStyle>(lineWeight)));
}

void DrawDocument(DocumentController const& controller, std::filesystem::path const& path, double zoom)
{
    // Flattening and scaling would change the caller's nodes and undo history, so both happen on
    // the copy.
    auto const copy = OpenDocument(SaveDocument(controller));
    auto const spread = copy->GetCurrentSpread();
    auto const paper = MakeCounted<ShapeNode>(ShapeNode::Kind::Rectangle, spread->GetBaseBox());
    Paint(*paper, {1, 1, 1});
    spread->InsertChild(NodeChildListType::Main, paper, spread->GetFirstChild());

    auto const enlarge = Geometry::Transform::Scale(zoom, zoom);
    // The paper was measured from the unscaled page and is enlarged below with the other children.
    // At zoom 3 a page of 200 by 100 becomes 600 by 300.
    spread->SetPages(enlarge.ApplyToBox(spread->GetBaseBox()), spread->GetPageCount());
    // With the scale on the left it applies after a child's own transform, so positions grow along
    // with sizes.
    for (auto const& child : spread->GetChildren())
        child->SetTransform(enlarge * child->GetTransform());

    // Swallows trace messages for as long as it is in scope, which covers the flattening.
    Kernel::TraceSession const quiet([](std::string_view) {});
    copy->GetQueue().Execute(MakeCounted<Commands::FlattenCommand>());
    // Expects the flattened layer as first child; the reference cast throws std::bad_cast if that
    // is another kind of node.
    ImageFile::WritePng(path, ToBuffer(*dynamic_cast<RasterNode const&>(*spread->GetFirstChild()).GetBitmap()));
    std::cout << "  wrote " << path.string() << '\n';
}
