// The geometry of SetArtboardPropertiesCommand: resizing artboards, and moving their contents, guides and neighbours.

#include "commands/settings/ArtboardLayout.h"
#include "commands/settings/SetArtboardPropertiesCommand.h"
#include "platform/document/DocumentController.h"
#include "platform/stock/TransformCommand.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace Commands {
namespace {

using Axis = GridsAndGuidesInterface::Axis;
using Box = Kernel::RectT<double>;
using Point = Kernel::PointT<double>;

constexpr double Tolerance = 1e-6;

bool IsNonZero(double value)
{
    return std::abs(value) > Tolerance;
}

bool IsNonZero(Point point)
{
    return IsNonZero(point.x) || IsNonZero(point.y);
}

// Compares all four edges, so a box that keeps its place but changes size differs too.
bool Differ(Box const& a, Box const& b)
{
    return IsNonZero({a.left - b.left, a.top - b.top}) || IsNonZero({a.right - b.right, a.bottom - b.bottom});
}

/// How far the anchor point moves within a box that is resized.
Point GetAnchorShift(SpatialAnchor anchor, Box const& before, Box const& after)
{
    // In a box from 0 to 1 the anchor point is itself the share of the growth that lies before it.
    // An anchor halfway across, for a width going from 100 to 160, gives a shift of 30; one at the
    // left edge gives 0.
    auto const unit = GetAnchorPoint(anchor, {0, 0, 1, 1});
    return {(after.Width() - before.Width()) * unit.x, (after.Height() - before.Height()) * unit.y};
}

// Undo inverts scale * guide + offset only because a scale and an offset never come together. With
// scale 2 a guide goes from 10 to 20 and back to 10; with offset 30 it goes from 10 to 40 and
// back. With both, the offset would have to be divided by the scale as well.
void MoveGuides(ArtboardProperties& properties, Axis axis, double scale, double offset, bool undo)
{
    // 0 stands for no scale. Taken literally it would put every guide at the offset, and Undo
    // would divide by it.
    if (!IsNonZero(scale))
        scale = 1;
    auto guides = properties.GetGuidesPixels96(axis);
    for (double& guide : guides)
        guide = undo ? guide / scale - offset : scale * guide + offset;
    properties.SetGuides(axis, std::move(guides));
}

// The gutter lies between columns, so it follows the horizontal scale alone.
void ScaleMargins(ArtboardProperties& properties, Point scale)
{
    auto columns = properties.GetColumnGuides();
    columns.gutter *= scale.x;
    properties.SetColumnGuides(columns);
    // NoMargins marks the absence of margins and is left alone rather than scaled as if it held
    // lengths.
    if (auto const old = properties.GetMargins(); old != MarginsInterface::NoMargins)
        properties.SetMargins({old.left * scale.x, old.top * scale.y, old.right * scale.x, old.bottom * scale.y});
}

// Copies guides, column guides and margins and nothing else, so the target's other properties stay
// as they are.
void CopyGuidesAndMargins(ArtboardProperties const& source, ArtboardProperties& target)
{
    for (auto const axis : {Axis::X, Axis::Y})
        target.SetGuides(axis, source.GetGuidesPixels96(axis));
    target.SetColumnGuides(source.GetColumnGuides());
    target.SetMargins(source.GetMargins());
}

} // namespace

// Plans first and changes afterwards: the new boxes of all artboards concerned are worked out from
// the untouched document, and if one is not finite the method returns before any artboard has been
// resized. Only then does it resize the selected artboards and move those whose box differs from
// the plan.
void SetArtboardPropertiesCommand::PrepareTransforms()
{
    // So far only the selected, enabled artboards have records.
    std::vector<Kernel::Counted<ArtboardInterface>> resized;
    for (auto const& [artboard, record] : m_records) {
        if (CanResize(artboard->GetNode()))
            resized.push_back(artboard);
    }
    auto const spread = GetDocumentController()->GetCurrentSpread();
    if (resized.empty() || !spread)
        return;

    // Only the artboards that the resize moves are looked at, and given records, in the order of the spread's list.
    std::vector<std::pair<Node*, Box>> moves;
    auto const& index = spread->GetArtboardIndex();
    auto const spreadBox = spread->GetSpreadBaseBox();
    std::optional<MovedArtboards> moved;
    // LayOutMovedArtboards is given no origin, unlike LayOutArtboards below, so the index serves
    // only for a spread box that starts at 0, 0.
    if (spreadBox.left == 0 && spreadBox.top == 0 && index.CountImproper() == 0) {
        std::vector<IndexedResize> plan;
        for (auto const& artboard : resized) {
            Node const& node = artboard->GetNode();
            // An artboard that the index does not hold takes no part in this layout, but is still
            // resized below.
            if (index.Find(&node))
                plan.push_back({&node, PredictResize(node, true)});
        }
        moved = LayOutMovedArtboards(index, plan);
    }
    if (moved) {
        // Each node read once, for its place in the list: the boxes before the resizes are those that the layout read.
        std::vector<std::pair<std::uint64_t, std::size_t>> order;
        for (auto const& [key, oldBox, box] : *moved) {
            if (!Kernel::IsFinite(box))
                return; // neighbours pushed beyond every number
            if (Differ(box, oldBox)) {
                // Pairs the place in the list with the position that the next line fills in moves.
                // Places 7 and 2 give (7, 0) and (2, 1); sorted, they pick moves[1] and then
                // moves[0].
                order.emplace_back(static_cast<Node const*>(key)->GetOrderInList(), moves.size());
                moves.emplace_back(const_cast<Node*>(static_cast<Node const*>(key)), box);
            }
        }
        std::ranges::sort(order);
        std::vector<std::pair<Node*, Box>> inOrder;
        inOrder.reserve(moves.size());
        for (auto const& [place, at] : order)
            inOrder.push_back(moves[at]);
        moves = std::move(inOrder);
    } else {
        auto const artboards = spread->GetArtboards();
        std::unordered_set<ArtboardInterface const*> const isResized(resized.begin(), resized.end());
        std::vector<ArtboardResize> plan;
        plan.reserve(artboards.size());
        // Artboards that are not resized are planned too, at their present size. The plan, the new
        // boxes and the artboards share one index.
        for (auto const& artboard : artboards)
            plan.push_back(PredictResize(artboard->GetNode(), isResized.contains(artboard.Get())));
        auto const newBoxes = LayOutArtboards(plan, {spreadBox.left, spreadBox.top});
        if (!std::ranges::all_of(newBoxes, [](Box const& box) { return Kernel::IsFinite(box); }))
            return; // neighbours pushed beyond every number
        for (std::size_t i = 0; i < artboards.size(); ++i) {
            if (Differ(newBoxes[i], plan[i].oldBox))
                moves.emplace_back(&artboards[i]->GetNode(), newBoxes[i]);
        }
    }

    // The record is fetched anew for each call: m_records is a vector, so adding a record can move
    // the others and leave an older reference dangling.
    for (auto const& artboard : resized)
        Resize(*artboard, GetRecord(*artboard));
    for (auto const& [node, box] : moves) {
        // The present box is read here, after the resizes, because the planned box is an absolute
        // place on the spread. A resized artboard may be among the moves as well, and then starts
        // from its new size.
        auto const move = RectToRectTransform(box, node->GetSpreadBaseBox());
        RunTransform(Kernel::MakeCounted<TransformCommand>(move, Selection::CreateWithSingleObject(node)),
                     GetRecord(*CachedInterfaceCast<ArtboardInterface>(node)));
    }
}

// The order matters: StaysFinite divides by the local width and height, which HasLengths has found
// to be above zero.
bool SetArtboardPropertiesCommand::CanResize(Node const& node) const
{
    return HasLengths(node) && StaysFinite(node);
}

bool SetArtboardPropertiesCommand::HasLengths(Node const& node) const
{
    auto const local = node.GetLocalBaseBox();
    auto const onSpread = node.GetSpreadBaseBox();
    std::array const lengths{m_newSize.width, m_newSize.height, local.Width(),
                             local.Height(),  onSpread.Width(), onSpread.Height()};
    // NaN and infinity fail the first test, zero and negative lengths the second. The spread
    // lengths count as well, since Resize divides by them to get the guide scale.
    return std::ranges::all_of(lengths, [](double length) { return std::isfinite(length) && length > 0; });
}

bool SetArtboardPropertiesCommand::StaysFinite(Node const& node) const
{
    // A size can be finite and positive, and still overflow the transform or the boxes that it gives.
    auto const local = node.GetLocalBaseBox();
    // A local width of 1e-200 and a new width of 1e200 are both valid lengths, yet their ratio is
    // infinite.
    auto const resize = GetResizeTransform(local);
    auto const predicted = PredictResize(node, true);
    return Kernel::IsFinite(resize) && Kernel::IsFinite(resize.ApplyToBox(local)) &&
           Kernel::IsFinite(node.GetLocalToSpreadTransform().ApplyToBox(resize.ApplyToBox(local))) &&
           std::isfinite(predicted.newSize.width) && std::isfinite(predicted.newSize.height);
}

// Scales about the top left corner of the local box, which stays where it is. With left 10 and a
// width going from 100 to 200, sx is 2 and the offset -10, so 10 stays 10 and 110 becomes 210. The
// local width and height must not be zero.
Geometry::Transform SetArtboardPropertiesCommand::GetResizeTransform(Box const& local) const
{
    double const sx = m_newSize.width / local.Width();
    double const sy = m_newSize.height / local.Height();
    return {sx, 0, (1 - sx) * local.left, 0, sy, (1 - sy) * local.top};
}

ArtboardResize SetArtboardPropertiesCommand::PredictResize(Node const& node, bool resized) const
{
    auto const old = node.GetSpreadBaseBox();
    if (!resized)
        return {old, {old.Width(), old.Height()}};

    auto const [width, height] = m_newSize;
    auto const local = node.GetLocalBaseBox();
    // The new size is in local units, so it goes through the transform to the spread: under a
    // quarter turn, 200 by 100 takes up 100 by 200 there.
    auto const box =
        node.GetLocalToSpreadTransform().ApplyToBox({local.left, local.top, local.left + width, local.top + height});
    auto const& own = node.GetTransform();
    // Both directions must exceed the old box. With an identity transform, 100 by 100 to 200 by
    // 100 does not count as growing, while 200 by 150 does.
    bool const grows =
        width * own.xx + height * own.xy > old.Width() && width * own.yx + height * own.yy > old.Height();
    return {old, {box.Width(), box.Height()}, grows};
}

void SetArtboardPropertiesCommand::Resize(ArtboardInterface& artboard, UndoData& record)
{
    Node& node = artboard.GetNode();
    // Both boxes must be read before the command runs, as the shifts and scales below compare them
    // with the boxes after it.
    auto const local = node.GetLocalBaseBox();
    auto const before = node.GetSpreadBaseBox();
    bool const stretches = m_anchor == SpatialAnchor::Stretch;

    // When stretching, the children take part in the command itself. Otherwise they stay where
    // they are, and TransformObjects shifts them afterwards.
    auto const command = Kernel::MakeCounted<TransformCommand>(
        GetResizeTransform(local), Selection::CreateWithSingleObject(&node),
        stretches ? TransformCommand::Children::Follow : TransformCommand::Children::StayInPlace);
    command->SetIsFrameTextScale(stretches);
    RunTransform(command, record);

    auto const after = node.GetSpreadBaseBox();
    if (stretches) {
        record.guideScale = {after.Width() / before.Width(), after.Height() / before.Height()};
    } else {
        if (auto const shift = GetAnchorShift(m_anchor, local, node.GetLocalBaseBox()); IsNonZero(shift)) {
            // Read after the resize, so that it is the transform the children now have above them.
            // If it only translates, it and its inverse cancel out and the plain shift is left.
            auto const& own = node.GetTransform();
            record.contentTransform =
                InverseAffineParams(own) * (Geometry::Transform::Translation(shift.x, shift.y) * own);
        }
        record.guideOffset = GetAnchorShift(m_anchor, before, after);
        TransformObjects(node, record);
    }
    TransformGuides(artboard, record);
}

void SetArtboardPropertiesCommand::RunTransform(Kernel::Counted<DocumentCommand> command, UndoData& record) const
{
    // Must come before Run, which takes the pointer over.
    command->SetPreview(IsPreview());
    record.commands.Run(std::move(command), *this);
}

// Relies on the direction being set beforehand: Undo applies the inverse, Do and Redo the matrix
// itself. Stretched children have already followed the resize and would otherwise be transformed
// twice.
void SetArtboardPropertiesCommand::TransformObjects(Node& node, UndoData const& record) const
{
    if (m_anchor == SpatialAnchor::Stretch || m_anchor == SpatialAnchor::None ||
        record.contentTransform.IsIdentity(Tolerance))
        return;
    auto const matrix =
        GetDirection() == Direction::Undo ? InverseAffineParams(record.contentTransform) : record.contentTransform;
    for (auto const& child : node.GetChildren())
        child->Transform(matrix);
}

void SetArtboardPropertiesCommand::TransformGuides(ArtboardInterface& artboard, UndoData const& record) const
{
    auto const scale = record.guideScale;
    if (m_anchor == SpatialAnchor::None || !(IsNonZero(record.guideOffset) || IsNonZero(scale)))
        return;
    auto& properties = artboard.GetArtboardProperties();
    bool const undo = GetDirection() == Direction::Undo;
    if (undo && record.oldProperties) { // exact, which calculating backwards is not
        CopyGuidesAndMargins(*record.oldProperties, properties);
        return;
    }
    MoveGuides(properties, Axis::X, scale.x, record.guideOffset.x, undo);
    MoveGuides(properties, Axis::Y, scale.y, record.guideOffset.y, undo);
    // An offset moves guides but leaves margins alone; only a stretch scales them. Undo uses the
    // reciprocals, so a scale of 2 is taken back with 0.5.
    if (IsNonZero(scale))
        ScaleMargins(properties, undo ? Point{1 / scale.x, 1 / scale.y} : scale);
}

} // namespace Commands
