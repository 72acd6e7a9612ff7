#include "platform/document/rendering/Vectorise.h"

#include "platform/document/CurvesNode.h"
#include "platform/raster/Quantise.h"

#include <cmath>
#include <compare>

namespace {

using Raster::QuantisedImage;

/// How far, in pixels, an outline may stray to make a straight line of a staircase.
constexpr double Tolerance = 1;

/// The top left corner of a pixel.
struct Corner
{
    int x = 0;
    int y = 0;

    auto operator<=>(Corner const&) const = default;
};

using Path = std::vector<Corner>;

/// Whether more than two edges meet here, or the picture ends both ways. Such a corner never moves.
bool IsJunction(QuantisedImage const& image, Corner at)
{
    int const a = image.GetIndex(at.x - 1, at.y - 1);
    int const b = image.GetIndex(at.x, at.y - 1);
    int const c = image.GetIndex(at.x, at.y);
    int const d = image.GetIndex(at.x - 1, at.y);
    return (a != b) + (b != c) + (c != d) + (d != a) > 2 || (at.x % image.width == 0 && at.y % image.height == 0);
}

/// Walks round an area, keeping it on the right, from the top edge of one of its pixels. Returns the turns and
/// junctions, and marks the pixels whose top edge it passes.
Path FollowBoundary(QuantisedImage const& image, Corner start, std::vector<bool>& passed)
{
    int const colour = image.GetIndex(start.x, start.y);
    constexpr Corner East{1, 0};
    Path path;
    Corner at = start;
    Corner step = East;
    do {
        if (step == East)
            passed[image.GetOffset(at.x, at.y)] = true;
        at = {at.x + step.x, at.y + step.y};

        auto const isInsideAhead = [&](Corner side) {
            return image.GetIndex(at.x - (step.x + side.x < 0), at.y - (step.y + side.y < 0)) == colour;
        };
        Corner const right{-step.y, step.x};
        Corner const left{step.y, -step.x};
        Corner const next = !isInsideAhead(right) ? right : isInsideAhead(left) ? left : step;
        if (next != step || IsJunction(image, at))
            path.push_back(at);
        step = next;
    } while (at != start || step != East);
    return path;
}

double GetDistanceFromSegment(Corner point, Corner from, Corner to)
{
    double const dx = to.x - from.x;
    double const dy = to.y - from.y;
    double const x = point.x - from.x;
    double const y = point.y - from.y;
    double const along = from == to ? 0 : std::clamp((x * dx + y * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(x - along * dx, y - along * dy);
}

/// Keeps the ends, and splits at the farthest corner until all are within the tolerance.
Path Straighten(Path const& path)
{
    Path kept{path.front()};
    auto from = path.begin();
    std::vector<Path::const_iterator> targets{path.end() - 1};
    while (!targets.empty()) {
        auto const to = targets.back();
        auto const distance = [&](Corner corner) { return GetDistanceFromSegment(corner, *from, *to); };
        auto const farthest = std::ranges::max_element(from, to, {}, distance);
        if (distance(*farthest) > Tolerance) {
            targets.push_back(farthest);
        } else {
            kept.push_back(*to);
            from = to;
            targets.pop_back();
        }
    }
    return kept;
}

/// The areas on the two sides of a border pass it in opposite directions, and must get the same line.
Path StraightenBorder(Path const& border)
{
    Path const reversed(border.rbegin(), border.rend());
    if (border < reversed)
        return Straighten(border);
    auto const line = Straighten(reversed);
    return {line.rbegin(), line.rend()};
}

/// Straightens a closed boundary from junction to junction.
Path StraightenBoundary(QuantisedImage const& image, Path boundary)
{
    auto const isJunction = [&](Corner corner) { return IsJunction(image, corner); };
    auto const junction = std::ranges::find_if(boundary, isJunction);
    auto const first = junction != boundary.end() ? junction : std::ranges::min_element(boundary);
    std::rotate(boundary.begin(), first, boundary.end());
    boundary.push_back(boundary.front());

    Path outline;
    auto const last = boundary.end() - 1;
    for (auto from = boundary.begin(); from != last;) {
        auto const to = std::find_if(from + 1, last, isJunction);
        auto const line = StraightenBorder(Path(from, to + 1));
        outline.insert(outline.end(), line.begin(), line.end() - 1);
        from = to;
    }
    return outline;
}

/// Specks that have been straightened to nothing are left out.
void AddPolygon(Geometry::PolyCurveDbl& curves, Path const& corners)
{
    if (corners.size() < 3)
        return;
    auto const toPoint = [](Corner at) {
        return Geometry::Point{static_cast<double>(at.x), static_cast<double>(at.y)};
    };
    Geometry::CurveDbl polygon(toPoint(corners.front()));
    std::for_each(corners.begin() + 1, corners.end(), [&](Corner corner) { polygon.LineTo(toPoint(corner)); });
    polygon.Close();
    curves.Add(std::move(polygon));
}

/// For each colour, the boundaries of its areas and of their holes.
std::vector<Geometry::PolyCurveDbl> TraceOutlines(QuantisedImage const& image)
{
    std::vector<Geometry::PolyCurveDbl> outlines(image.palette.size());
    std::vector<bool> passed(image.indices.size());
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            int const colour = image.GetIndex(x, y);
            if (colour != QuantisedImage::Clear && colour != image.GetIndex(x, y - 1) && !passed[image.GetOffset(x, y)])
                AddPolygon(outlines[colour], StraightenBoundary(image, FollowBoundary(image, {x, y}, passed)));
        }
    }
    return outlines;
}

Renderer::Colour ToFillColour(QuantisedImage::Colour const& colour)
{
    auto const unit = [&](int channel) { return static_cast<float>(colour[channel] / 255); };
    return {unit(0), unit(1), unit(2)};
}

} // namespace

Kernel::Counted<GroupNode> VectoriseBitmap(Raster::DynamicBitmap const& bitmap, Kernel::String const& name)
{
    auto const image = Raster::Quantise(bitmap);
    auto const outlines = TraceOutlines(image);
    auto group = Kernel::MakeCounted<GroupNode>();
    for (std::size_t colour = 0; colour < outlines.size(); ++colour) {
        if (outlines[colour].empty())
            continue;
        auto const shape = Kernel::MakeCounted<PolyCurveNode>(outlines[colour].Clone());
        shape->SetBrushFillDescriptor(
            Kernel::MakeCounted<Renderer::FillDescriptor>(ToFillColour(image.palette[colour])));
        shape->SetUserDescription(name);
        group->AddChildBack(NodeChildListType::Main, shape);
    }
    return group;
}
