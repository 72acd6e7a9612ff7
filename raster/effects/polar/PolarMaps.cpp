#include "raster/effects/polar/PolarMaps.h"

#include "platform/raster/WideVectors.h"

#include <optional>

namespace Raster {
namespace {

/// For a layer whose columns stay upright on the spread. The angle then depends on the column alone, so sine and
/// cosine are taken once for all rows of a job.
class ColumnDirectionMap final : public SubsampleMap
{
public:
    explicit ColumnDirectionMap(PolarChain<PolarToRectangularTransform> const& chain) : m_chain(chain) {}

    void Map(SubsampleRow const& row, SpanPositions& out) override
    {
        // The table starts on a tile's edge if it can, because under a selection spans start anywhere.
        int const left = std::max(row.left - row.left % MaxSpanLength, row.left + row.count - MaxSpanLength);
        if (m_left != left)
            FillTable(left);

        WithWidestVectors([&] {
            auto const chain = m_chain;
            auto const* const directions = &m_directions[row.column][row.left - left];
            float const y = row.y;
            for (int i = 0; i < row.count; ++i) {
                float const distance = chain.first.Apply({row.x[i], y}).y;
                out.Set(i, chain.last.Apply(chain.polar.MoveFromCentre(directions[i], distance)));
            }
        });
    }

private:
    void FillTable(int left)
    {
        for (int i = 0; i < MaxSpanLength; ++i) {
            auto x = static_cast<float>(left + i);
            for (int column = 0; column < SubsamplesPerSide; ++column, x = NextSubsample(x))
                m_directions[column][i] = m_chain.polar.GetDirection(m_chain.first.Apply({x, 0}).x);
        }
        m_left = left;
    }

    PolarChain<PolarToRectangularTransform> m_chain;
    std::optional<int> m_left; ///< The table's first pixel.
    Kernel::PointT<double> m_directions[SubsamplesPerSide][MaxSpanLength]{};
};

constexpr double TanOfEighthPi = std::numbers::sqrt2 - 1;
constexpr int LastSeriesPower = 25;

/// The series alternates, so it is off by less than the first term left out: tan(pi / 8)^27 / 27, or 1.8e-12.
constexpr double AngleError = 4e-12;
/// Relative. A plain square root and hypot differ by a few units in the last place, while the square is in this range.
constexpr double RadiusError = 1e-14;
constexpr double SmallestSquare = 1e-290;
constexpr double LargestSquare = 1e290;

/// 1 - t^2 / 3 + t^4 / 5 - ..., from the term of the given power on.
template <int power = 1>
double ArcTangentSeries(double square)
{
    if constexpr (power == LastSeriesPower)
        return 1.0 / power;
    else
        return 1.0 / power - square * ArcTangentSeries<power + 2>(square);
}

/// Within AngleError of std::atan2, with nothing that keeps a loop from being vectorised.
double EstimateAtan2(double opposite, double adjacent)
{
    double const a = std::abs(opposite);
    double const b = std::abs(adjacent);
    double const shorter = a < b ? a : b;
    double const longer = a < b ? b : a;
    bool const nearDiagonal = shorter > TanOfEighthPi * longer;
    double const tangent = (nearDiagonal ? shorter - longer : shorter) / (nearDiagonal ? shorter + longer : longer);

    double const inOctant = (nearDiagonal ? std::numbers::pi / 4 : 0) + tangent * ArcTangentSeries(tangent * tangent);
    double const inQuadrant = a < b ? inOctant : std::numbers::pi / 2 - inOctant;
    return std::copysign(adjacent < 0 ? std::numbers::pi - inQuadrant : inQuadrant, opposite);
}

/// Brackets angle and radius with cheap estimates. The polar stage rounds to floats, so both ends of the bracket nearly
/// always give the same point, which is then the exact one. The few others take the general route.
class BracketingMap final : public SubsampleMap
{
public:
    explicit BracketingMap(PolarChain<RectangularToPolarTransform> const& chain) : m_chain(chain) {}

    void Map(SubsampleRow const& row, SpanPositions& out) override
    {
        int doubts = 0;
        WithWidestVectors([&] { doubts = Estimate(row, out); });
        for (int i = 0; doubts > 0 && i < row.count; ++i) {
            if (m_inDoubt[i])
                out.Set(i, m_chain.Apply({row.x[i], row.y}));
        }
    }

private:
    /// Returns the number of positions that are in doubt.
    int Estimate(SubsampleRow const row, SpanPositions& out)
    {
        auto const chain = m_chain;
        int doubts = 0;
        for (int i = 0; i < row.count; ++i) {
            auto const offset = chain.polar.GetOffset(chain.first.Apply({row.x[i], row.y}));
            double const square = offset.x * offset.x + offset.y * offset.y;
            double const radius = std::sqrt(square);
            double const angle = EstimateAtan2(offset.x, offset.y);
            auto const low = chain.polar.Unroll(angle - AngleError, radius * (1 - RadiusError));
            auto const high = chain.polar.Unroll(angle + AngleError, radius * (1 + RadiusError));

            bool const certain =
                (low.x == high.x) & (low.y == high.y) & (square > SmallestSquare) & (square < LargestSquare);
            m_inDoubt[i] = !certain;
            doubts += !certain;
            out.Set(i, chain.last.Apply(low));
        }
        return doubts;
    }

    PolarChain<RectangularToPolarTransform> m_chain;
    int m_inDoubt[MaxSpanLength]{}; ///< As wide as a float, for the vectoriser's sake.
};

} // namespace

std::unique_ptr<SubsampleMap> CreateFastestMap(PolarChain<PolarToRectangularTransform> const& chain)
{
    if (chain.first.matrix.xy == 0)
        return std::make_unique<ColumnDirectionMap>(chain);
    return std::make_unique<PointByPointMap<PolarToRectangularTransform>>(chain);
}

std::unique_ptr<SubsampleMap> CreateFastestMap(PolarChain<RectangularToPolarTransform> const& chain)
{
    return std::make_unique<BracketingMap>(chain);
}

} // namespace Raster
