/*
 * Draws outlines into a buffer of 8-bit coverage through a cairo surface that writes straight into
 * that memory. Fill and Stroke take the same course: SelectPaths keeps the paths that can touch
 * the canvas and maps them to pixels, Begin clears the rectangle they may reach, cairo draws, and
 * Finish flushes and checks for errors before the caller reads the rows. The buffer is reused, so
 * a result must be read before the next call, and bytes outside the returned rectangle may be left
 * from earlier ones.
 */
#include "platform/renderer/Rasteriser.h"

#include "platform/kernel/Exception.h"

#include <cairo.h>

#include <cmath>
#include <numeric>

namespace Renderer {
namespace {

using Geometry::CurveDbl;
using Geometry::Point;
using Raster::PixelRect;
using Paths = std::vector<CurveDbl>;
using Alignment = LineStyleDescriptor::StrokeAlignment;

// Cairo's fixed-point coordinates end at 2^23, and it spends time on every dash. These keep well inside both.
constexpr double MaxCoordinate = 1 << 20;
constexpr double MaxWeight = 1 << 14;
constexpr double MaxMitreLimit = 64;
constexpr double MaxDashes = 100'000;

/// How far a chord may stray from its curve, in pixels.
constexpr double Flatness = 0.02;

// Controls are visited too: their box encloses the curve, and DrawArrowHead takes the direction at
// an end from them.
template <class Visit>
void ForEachPoint(CurveDbl const& path, Visit visit)
{
    visit(path.GetStart());
    for (auto const& segment : path.GetSegments()) {
        if (segment.isCubic) {
            visit(segment.control1);
            visit(segment.control2);
        }
        visit(segment.end);
    }
}

/// The box of the mapped points and controls; EmptyBox when one of them is not finite.
Kernel::RectT<double> GetHull(CurveDbl const& path, Geometry::Transform const& transform = {})
{
    auto hull = Kernel::EmptyBox;
    bool finite = true;
    ForEachPoint(path, [&](Point point) {
        auto const [x, y] = transform.Apply(point);
        finite = finite && std::isfinite(x) && std::isfinite(y);
        hull = Kernel::UniteBoxes(hull, {x, y, x, y});
    });
    return finite ? hull : Kernel::EmptyBox;
}

/// No less than the length of the paths.
double GetControlLength(Paths const& paths)
{
    double length = 0;
    for (auto const& path : paths) {
        Point last = path.GetStart();
        auto const reach = [&](Point point) {
            length += std::hypot(point.x - last.x, point.y - last.y);
            last = point;
        };
        ForEachPoint(path, reach);
        // Covers the closing line; for an open path it only makes the estimate larger.
        reach(path.GetStart());
    }
    return length;
}

// A path that touches the canvas may still have points far outside it: 3,000,000 becomes
// 1,048,576.
double Limit(double coordinate)
{
    return std::clamp(coordinate, -MaxCoordinate, MaxCoordinate);
}

void AddPath(cairo_t* cairo, CurveDbl const& path)
{
    cairo_move_to(cairo, Limit(path.GetStart().x), Limit(path.GetStart().y));
    for (auto const& [a, b, end, isCubic] : path.GetSegments()) {
        if (isCubic)
            cairo_curve_to(cairo, Limit(a.x), Limit(a.y), Limit(b.x), Limit(b.y), Limit(end.x), Limit(end.y));
        else
            cairo_line_to(cairo, Limit(end.x), Limit(end.y));
    }
    if (path.IsClosed())
        cairo_close_path(cairo);
}

void FillPaths(cairo_t* cairo, Paths const& paths, cairo_operator_t how = CAIRO_OPERATOR_OVER,
               Geometry::WindingOrderMode winding = Geometry::WindingOrderMode::NonZero)
{
    for (auto const& path : paths)
        AddPath(cairo, path);
    cairo_set_operator(cairo, how);
    cairo_set_fill_rule(cairo, winding == Geometry::WindingOrderMode::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                              : CAIRO_FILL_RULE_WINDING);
    // cairo_fill also empties the current path, so the next call starts afresh. The source is
    // cairo's default, opaque black, which writes full coverage to an alpha surface.
    cairo_fill(cairo);
}

/// A pattern that makes no sense, or is too fine to be worth drawing, gives an unbroken line.
void SetDashes(cairo_t* cairo, LineStyle const& style, double weight, double length)
{
    auto dashes = style.GetDashPattern();
    for (double& dash : dashes)
        dash *= weight;
    double const period = std::accumulate(dashes.begin(), dashes.end(), 0.0);
    // An odd number of lengths repeats only after two rounds.
    double const phase = std::fmod(style.GetDashPhase() * weight, 2 * period);
    // The test for a positive period comes first because min needs a non-empty range. A negative
    // or all-zero pattern would put the context into a lasting error state.
    bool const usable = period > 0 && std::isfinite(period) && std::isfinite(phase) && std::ranges::min(dashes) >= 0 &&
                        length / period * static_cast<double>(dashes.size()) <= MaxDashes;
    // Pattern {3, 1} at weight 2 gives dashes of 6, gaps of 2 and a period of 8. A phase of -1
    // weight is -2 pixels and becomes 14, the same place two periods on.
    cairo_set_dash(cairo, dashes.data(), usable ? static_cast<int>(dashes.size()) : 0,
                   usable ? phase + (phase < 0 ? 2 * period : 0) : 0);
}

// `weight` scales the dashes and `width` is the pen. They differ for a line on one side, whose pen
// is doubled while its dashes keep their length.
void StrokePaths(cairo_t* cairo, Paths const& paths, LineStyle const& style, double weight, double width)
{
    // Indexed by the values of Cap and Join, so the order must match those enums.
    constexpr cairo_line_cap_t caps[]{CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND, CAIRO_LINE_CAP_SQUARE};
    constexpr cairo_line_join_t joins[]{CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_ROUND, CAIRO_LINE_JOIN_BEVEL};
    cairo_set_operator(cairo, CAIRO_OPERATOR_OVER);
    cairo_set_line_width(cairo, width);
    cairo_set_line_cap(cairo, caps[static_cast<int>(style.GetCap())]);
    cairo_set_line_join(cairo, joins[static_cast<int>(style.GetJoin())]);
    // fmax also turns a NaN limit into 1.
    cairo_set_miter_limit(cairo, std::fmin(std::fmax(style.GetMitreLimit(), 1), MaxMitreLimit));
    SetDashes(cairo, style, weight, GetControlLength(paths));
    for (auto const& path : paths)
        AddPath(cairo, path);
    cairo_stroke(cairo);
}

/// In weights, pointing along x from its base at the origin.
CurveDbl MakeArrowHead(LineStyleArrowHead::Shape shape)
{
    // The circle starts a quarter weight behind the base to cover the corners of the line's end:
    // at scale 1, half a weight off the axis, its edge lies at 1.25 - sqrt(2.25 - 0.25), about
    // -0.16.
    if (shape == LineStyleArrowHead::Shape::Circle)
        return Geometry::PolyCurveDbl::CreateEllipse({-0.25, -1.5, 2.75, 1.5})->GetCurves().front();
    if (shape == LineStyleArrowHead::Shape::Bar)
        return Geometry::PolyCurveDbl({0, -2, 1, 2}).GetCurves().front();
    CurveDbl triangle({0, -1.5});
    triangle.LineTo({3, 0});
    triangle.LineTo({0, 1.5});
    return triangle;
}

/// `points` run from the end that gets the head into the line.
void DrawArrowHead(cairo_t* cairo, LineStyleArrowHead const* head, std::vector<Point> const& points, double weight,
                   bool withinLine)
{
    Point const end = points.front();
    // The first point that differs from the end gives the direction, so a control lying on the end
    // is skipped. If all points coincide there is no direction and no head.
    auto const inner = std::ranges::find_if(points, [&](Point point) { return point != end; });
    if (!head || inner == points.end())
        return;
    double const size = std::abs(head->GetScaleX()) * weight;
    double const angle = std::atan2(end.y - inner->y, end.x - inner->x);
    // Put this way round, the test also turns away a NaN size.
    if (!(size <= MaxWeight))
        return;
    Geometry::Transform const place{std::cos(angle), -std::sin(angle), end.x, std::sin(angle), std::cos(angle), end.y};

    auto shape = MakeArrowHead(head->GetShape());
    double const setBack = withinLine ? shape.GetBoundingBox().right * size : 0;
    // A triangle of scale 1 at weight 2 has size 2 and is set back by 6. The stroke is cleared
    // from 5 pixels before the end, so that one pixel of it still overlaps the head's base, to 2
    // pixels beyond, which takes in a cap.
    if (withinLine) {
        // The line must not show beside the tip.
        Geometry::PolyCurveDbl stump({std::min(1 - setBack, 0.0), -weight, weight, weight});
        stump.ApplyTransform(place);
        FillPaths(cairo, stump.GetCurves(), CAIRO_OPERATOR_CLEAR);
    }
    shape.ApplyTransform(place * Geometry::Transform{size, 0, -setBack, 0, size, 0});
    FillPaths(cairo, {shape});
}

void DrawArrowHeads(cairo_t* cairo, CurveDbl const& path, LineStyleDescriptor const& line, double weight)
{
    std::vector<Point> points;
    ForEachPoint(path, [&](Point point) { points.push_back(point); });
    DrawArrowHead(cairo, line.GetFrontArrowHead(), points, weight, line.GetArrowHeadsWithinLine());
    // The back head sits at the path's last point, so the points must begin there.
    std::ranges::reverse(points);
    DrawArrowHead(cairo, line.GetBackArrowHead(), points, weight, line.GetArrowHeadsWithinLine());
}

} // namespace

struct Rasteriser::Canvas
{
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface{nullptr, cairo_surface_destroy};
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cairo{nullptr, cairo_destroy};

    void Finish() const
    {
        // The flush must come before the bytes are read. Cairo's errors stick to the context, so
        // one check here catches a failure in any earlier step.
        cairo_surface_flush(surface.get());
        if (auto const status = cairo_status(cairo.get()); status != CAIRO_STATUS_SUCCESS)
            throw Kernel::Exception(std::string("An outline cannot be drawn: ") + cairo_status_to_string(status));
    }
};

// Cairo wants aligned rows, so the stride can exceed the width: 5 pixels take 8 bytes. The surface
// points into m_coverage, which must not be resized while the canvas lives.
Rasteriser::Rasteriser(int width, int height)
    : m_bounds{0, 0, width, height}, m_stride(cairo_format_stride_for_width(CAIRO_FORMAT_A8, width)),
      m_coverage(static_cast<std::size_t>(m_stride) * height), m_canvas(std::make_unique<Canvas>())
{
    m_canvas->surface.reset(
        cairo_image_surface_create_for_data(m_coverage.data(), CAIRO_FORMAT_A8, width, height, m_stride));
    m_canvas->cairo.reset(cairo_create(m_canvas->surface.get()));
    cairo_set_tolerance(m_canvas->cairo.get(), Flatness);
}

Rasteriser::~Rasteriser() = default;

PixelRect Rasteriser::Fill(Geometry::PolyCurveDbl const& outline, Geometry::Transform const& toPixels,
                           Geometry::WindingOrderMode winding)
{
    auto const paths = SelectPaths(outline, toPixels, 0);
    if (paths.empty())
        return {};
    auto const area = Begin(paths, 0);
    FillPaths(m_canvas->cairo.get(), paths, CAIRO_OPERATOR_OVER, winding);
    m_canvas->Finish();
    return area;
}

PixelRect Rasteriser::Stroke(Geometry::PolyCurveDbl const& outline, Geometry::Transform const& toPixels,
                             Geometry::WindingOrderMode winding, LineStyleDescriptor const& line, double scale)
{
    // A NaN weight passes through min and then fails the test for a positive weight. GetWeight is
    // 0 without a style, so that test also keeps the style dereferenced below from being null.
    double const weight = std::min(line.GetWeight() * scale, MaxWeight);
    // The identity matrix leaves out the scaling of the object, as `scale` alone takes weights to
    // pixels here.
    double const reach = std::fmin(line.GetReach({}) * scale, MaxCoordinate);
    auto const paths = weight > 0 ? SelectPaths(outline, toPixels, reach) : Paths();
    if (paths.empty())
        return {};
    auto const area = Begin(paths, reach);
    cairo_t* const cairo = m_canvas->cairo.get();

    // Only a closed outline has sides. A line on one side is half of a line twice as wide.
    if (line.GetAlignment() != Alignment::Centre && std::ranges::all_of(outline.GetCurves(), &CurveDbl::IsClosed)) {
        // At weight 3 the pen is 6 wide, 3 on either side of the outline. DEST_IN then wipes what
        // lies outside the shape, since cairo applies it beyond the filled path too; DEST_OUT
        // wipes what lies inside.
        StrokePaths(cairo, paths, *line.GetLineStyle(), weight, 2 * weight);
        FillPaths(cairo, paths,
                  line.GetAlignment() == Alignment::Inside ? CAIRO_OPERATOR_DEST_IN : CAIRO_OPERATOR_DEST_OUT, winding);
    } else {
        StrokePaths(cairo, paths, *line.GetLineStyle(), weight, weight);
        for (auto const& path : paths) {
            if (!path.IsClosed())
                DrawArrowHeads(cairo, path, line, weight);
        }
    }
    m_canvas->Finish();
    return area;
}

PixelRect Rasteriser::Begin(Paths const& paths, double reach)
{
    PixelRect area;
    for (auto const& path : paths)
        area = Kernel::UniteAreas(area, GetArea(GetHull(path), reach));
    for (int y = area.top; y < area.bottom; ++y)
        std::fill_n(GetRow(y) + area.left, area.Width(), 0);
    // The rows were written behind cairo's back, so it must be told before it draws again.
    cairo_surface_mark_dirty(m_canvas->surface.get());
    return area;
}

Paths Rasteriser::SelectPaths(Geometry::PolyCurveDbl const& outline, Geometry::Transform const& toPixels,
                              double reach) const
{
    Paths paths;
    for (auto const& path : outline.GetCurves()) {
        // The hull is tested under the same matrix before the path is copied. Paths with a point
        // that is not finite drop out here, so Limit gets no NaN from them.
        if (!GetArea(GetHull(path, toPixels), reach).IsEmpty())
            paths.emplace_back(path).ApplyTransform(toPixels);
    }
    return paths;
}

PixelRect Rasteriser::GetArea(Kernel::RectT<double> const& box, double reach) const
{
    return Raster::GetPixelsAround(box, reach, m_bounds);
}

} // namespace Renderer
