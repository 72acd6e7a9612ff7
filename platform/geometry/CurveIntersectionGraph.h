#pragma once

#include "platform/geometry/Bezier.h"
#include "platform/geometry/PlanarMap.h"

#include <map>

namespace Geometry {

/// The areas and edges into which a stack of outlines divides the plane. What is read from it is made of stretches of
/// the outlines' own segments. Results are never null, and wind their holes against their outer rings.
class CORVANE_API CurveIntersectionGraph : public virtual Kernel::Countable
{
public:
    enum class BoolOpMethod
    {
        Divide = 0, ///< No area is enabled.
        Merge = 1,  ///< The areas of PrepareShapeBuilder are.
    };

    enum class Role
    {
        Content = 0,
        Clip = 2, ///< An area whether filled or not.
    };

    /// One outline. Later inputs lie on top of earlier ones.
    struct Input
    {
        struct Entry
        {
            Kernel::Counted<PolyCurveDbl const> curve;
            Transform transform;
        };

        std::vector<Entry> curves;
        Transform transform; ///< Applied after that of each entry.
        WindingOrderMode winding = WindingOrderMode::EvenOdd;
        Role role = Role::Content;
        bool filled = false;
        /// An edge that inputs share goes to the one whose line shows best.
        bool lineInFront = false;
        bool lineBehind = false;

        bool IsArea() const { return filled || role == Role::Clip; }
    };

    struct DividedResult
    {
        std::vector<Kernel::Counted<PolyCurveDbl>> areas;
        /// From crossing to crossing; a ring that nothing crosses stays closed.
        std::vector<Kernel::Counted<CurveDbl>> edges;
    };
    using DividedResults = std::map<unsigned, DividedResult>;

    class CORVANE_API ProgressReporter
    {
    public:
        virtual ~ProgressReporter() = default;
        virtual void Progress(float fraction) = 0;
    };

    /// The indices of the inputs whose area holds a face, in ascending order.
    using Cover = std::vector<unsigned>;

    /// Null after an abort, and when a coordinate is not finite or the outlines cannot be subdivided.
    static Kernel::Counted<CurveIntersectionGraph> Create(std::vector<Input> inputs, BoolOpMethod method,
                                                          bool const* abort = nullptr,
                                                          ProgressReporter* reporter = nullptr);

    /// Gives each covered face to its topmost input, and each edge to one input. False when no area results.
    bool Divide(DividedResults& results) const;
    /// The number of inputs that contributed edges.
    std::size_t GetTopNodeCount() const;
    /// The stretches of one input's outline that lie in another's area.
    Kernel::Counted<PolyCurveDbl> DivideClippedEdges(unsigned input, unsigned clip) const;

    /// Enables the covered faces. Where there are both content and clips, one of each must cover a face.
    void PrepareShapeBuilder();
    /// Enables the bounded faces that pass the test, and no others.
    void EnableAreas(std::function<bool(Cover const&)> const& test);
    void EnableAllAreas();
    /// What separates the enabled faces from the others.
    Kernel::Counted<PolyCurveDbl> GetEnabledOutline() const;
    /// The edges that have the unbounded face on both sides.
    Kernel::Counted<PolyCurveDbl> GetExternalTails() const;

private:
    /// A segment of an input, in the units of the grid. It has the index of its polyline.
    struct Source
    {
        Bezier bezier;
        unsigned input = 0;
        bool drawn = true; ///< False for the line that only closes the area of an open path.
    };

    /// The flattened path of an input that is an area.
    struct Ring
    {
        unsigned input = 0;
        Kernel::RectT<double> box;
        Polyline points;
    };

    /// An edge, taken in one direction as a stretch of one source.
    struct Step
    {
        PlanarMap::Edge const* edge = nullptr;
        PlanarMap::Origin origin;
        bool forward = true;

        std::size_t GetFromVertex() const { return forward ? edge->from : edge->to; }
        std::size_t GetToVertex() const { return forward ? edge->to : edge->from; }
        double GetFromParameter() const { return forward ? origin.from : origin.to; }
        double GetToParameter() const { return forward ? origin.to : origin.from; }
        /// The points of the edge, counted from the start of the step or back from its end.
        Point GetFirst(std::size_t i = 0) const { return forward ? edge->points[i] : edge->points.rbegin()[i]; }
        Point GetLast(std::size_t i = 0) const { return forward ? edge->points.rbegin()[i] : edge->points[i]; }
        bool Continues(Step const& previous) const;
    };
    using Steps = std::vector<Step>;

    explicit CurveIntersectionGraph(std::vector<Input> inputs) : m_inputs(std::move(inputs)) {}

    bool Build(PlanarMap::Poll const& poll);
    void AddPath(CurveDbl const& path, unsigned input, std::vector<Polyline>& lines, std::vector<Ring>& rings);
    Cover FindCover(Point point, std::vector<Ring> const& rings) const;

    /// The origin whose input shows on top.
    PlanarMap::Origin const& GetTopOrigin(PlanarMap::Edge const& edge) const;
    static Step StepAlong(PlanarMap::Edge const& edge, PlanarMap::Origin const& origin);
    /// Joins the steps end to start, except at the vertices that are marked.
    static std::vector<Steps> Link(Steps const& steps, std::vector<bool> const& breaks);
    Kernel::Counted<PolyCurveDbl> Trace(Steps const& steps) const;
    CurveDbl MakeCurve(Steps chain) const;
    void DivideAreas(DividedResults& results) const;
    void DivideEdges(DividedResults& results) const;

    std::vector<Input> m_inputs;
    Transform m_fromGrid;
    std::vector<Source> m_sources;
    PlanarMap m_map;
    std::vector<Cover> m_covers; ///< For each face, like the next.
    std::vector<bool> m_enabled;
};

} // namespace Geometry
