/*
 * Replaces the main children of the current spread with one raster layer that shows them. Do
 * renders while the children are still in place and only then swaps them for the layer; Undo and
 * Redo exchange the same nodes without rendering again. The layer and the removed nodes are kept
 * as members for this, and a null layer means that nothing was changed.
 */
#include "raster/effects/flatten/FlattenCommand.h"

#include "platform/document/CorvaneController.h"
#include "platform/document/DocumentController.h"
#include "platform/document/NodeProperties.h"
#include "platform/document/notifications/Notifications.h"
#include "platform/kernel/Numeric.h"
#include "platform/kernel/Properties.h"
#include "platform/kernel/Timer.h"
#include "platform/kernel/Trace.h"
#include "raster/effects/flatten/RenderNode.h"

namespace Commands {

Kernel::Counted<SpreadNode> FlattenCommand::GetFlatteningRoot() const
{
    return GetDocumentController()->GetCurrentSpread();
}

void FlattenCommand::Do()
{
    Kernel::Timer const timer;
    SetDirection(Direction::Do);
    // A Do that ends early must leave no nodes from a former run, or Undo and Notify would act on
    // them.
    m_flattenedNode = nullptr;
    m_removedNodes.clear();
    auto const spread = GetFlatteningRoot();
    if (!spread || !(m_flattenedNode = Render(*spread)))
        return;

    // Taken before the swap, which empties the spread's list. These references also keep the nodes
    // alive for Undo.
    m_removedNodes = spread->GetChildren();
    ReplaceChildren(*spread, {m_flattenedNode});
    m_selection.Select(*this, Selection::CreateWithSingleObject(m_flattenedNode));

    Kernel::String line;
    Kernel::AppendFormatVT(line, "Flatten = %1ms\r\n", {Kernel::ToStringT(timer.GetMilliseconds())});
    Kernel::Trace(line);
}

namespace {

/// Several areas are drawn one after the other, but the user sees one operation.
struct AreaProgress
{
    void* command = nullptr;
    double total = 0; ///< Pixels.
    double done = 0;
    double current = 0;
};

} // namespace

Kernel::Counted<RasterNode> FlattenCommand::Render(SpreadNode const& spread)
{
    auto const controller = GetDocumentController();
    auto const format = controller->GetFormat();
    // A fraction of a pixel at the right or the bottom is cut off.
    int const width = Kernel::TruncateToInt(spread.GetBaseBox().Width());
    int const height = Kernel::TruncateToInt(spread.GetBaseBox().Height());
    // A box 0.8 wide truncates to 0 and ends here; the null result makes Do return with the
    // spread's children untouched.
    if (!CanFlattenTo(format) || width < 1 || height < 1 || !Raster::DynamicBitmap::IsValidSize(width, height) ||
        !Raster::DynamicBitmap::IsWithinPixelLimit(width, height))
        return nullptr;

    // The bitmap starts at the spread's corner, which need not be the origin.
    auto const place = spread.GetSpreadBaseBox();
    auto const pixelsToSpread = Geometry::Transform::Translation(place.left, place.top);
    auto const bitmap =
        Kernel::MakeCounted<Raster::DynamicBitmap>(width, height, format, Raster::MipmapMode::Transient);
    {
        // Declared before the engine, so the engine is destroyed first, and both are gone before
        // the layer is made.
        DomainWriterUnlockSession const unlock(controller);
        DynamicNodeRenderingEngine const engine(
            &spread, {width,
                      height,
                      format,
                      InverseAffineParams(pixelsToSpread),
                      {controller->GetProfiles(), CorvaneController::GetInstance().GetUpViewResamplerType()}});
        // The bitmap is blank, and stays so where nothing is drawn: those tiles cost neither memory nor time.
        auto const tile = bitmap->GetTileRect(0, 0);
        auto const areas = engine.GetDrawnAreas({tile.Width(), tile.Height()});
        AreaProgress progress{.command = GetProgressData()};
        // The cast comes before the product, since 50000 by 50000 pixels would overflow a 32-bit
        // int. With no areas the total stays 0, but then no callback divides by it.
        for (auto const& area : areas)
            progress.total += static_cast<double>(area.Width()) * area.Height();
        for (auto const& area : areas) {
            progress.current = static_cast<double>(area.Width()) * area.Height();
            Raster::ProcessRequest request{
                .rect = &area,
                .progress =
                    [](float fraction, void* data) {
                        auto const& self = *static_cast<AreaProgress const*>(data);
                        // With areas of 300 and 100 pixels, halfway through the second gives (300
                        // + 0.5 * 100) / 400 = 0.875.
                        Progress(static_cast<float>((self.done + fraction * self.current) / self.total), self.command);
                    },
                .progressData = &progress};
            FlattenFormatDispatch(engine, *bitmap, request);
            progress.done += progress.current;
        }
    }

    auto layer = Kernel::MakeCounted<RasterNode>(bitmap);
    // Pixel (0, 0) was drawn from the spread's corner, so the layer needs the same translation,
    // combined with the spread's own transform.
    layer->Transform(spread.GetSpreadToBaseTransform() * pixelsToSpread);
    return layer;
}

void FlattenCommand::Undo()
{
    SetDirection(Direction::Undo);
    auto const spread = GetFlatteningRoot();
    // The layer must be a child of the spread that is current now. Otherwise, as after a Do that
    // rendered nothing, the document stays as it is.
    if (!spread || !m_flattenedNode || m_flattenedNode->GetParent() != spread)
        return;
    ReplaceChildren(*spread, m_removedNodes);
    m_selection.Apply(*this);
}

void FlattenCommand::Redo()
{
    SetDirection(Direction::Redo);
    auto const spread = GetFlatteningRoot();
    // The reverse of the check in Undo: a layer that has a parent is already in place and must not
    // be added twice.
    if (!spread || !m_flattenedNode || m_flattenedNode->GetParent())
        return;
    ReplaceChildren(*spread, {m_flattenedNode});
    m_selection.Apply(*this);
}

// Clears the main list, then adds the nodes in the vector's order. The vector must not be the
// spread's own list, which is emptied before it is read.
void FlattenCommand::ReplaceChildren(SpreadNode& spread, std::vector<Kernel::Counted<Node>> const& children)
{
    RemoveChildren(&spread, NodeChildListType::Main);
    for (auto const& child : children)
        AddChildBack(&spread, NodeChildListType::Main, child);
}

void FlattenCommand::Notify(Kernel::NotificationList& notifications)
{
    if (!m_flattenedNode)
        return;
    Append<DocumentStructureChangedNotification>(notifications, GetDocumentController(), IsPreview());
    Append<InvalidateDocumentAllNotification>(notifications, GetDocumentController(), IsPreview());
    m_selection.Notify(*this, notifications);
}

void FlattenCommand::Save(Kernel::OutSerialiser& out) const
{
    // Load reads the same parts in the same order under the same tags, so the two must change
    // together. Undo and Redo work from the two node properties.
    m_selection.Save(out);
    SaveObjectProperty(out, "NewN"_tag, m_flattenedNode);
    SaveObjectArrayProperty(out, "OldN"_tag, m_removedNodes);
    SaveReplacements(out);
    DocumentCommand::Save(out);
}

bool FlattenCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    m_selection.Load(in);
    LoadNodeProperty(in, "NewN"_tag, m_flattenedNode, NodeKind::Content);
    LoadNodeArrayProperty(in, "OldN"_tag, m_removedNodes, NodeKind::Content);
    LoadReplacements(in);
    return DocumentCommand::Load(in, store, version);
}

} // namespace Commands
