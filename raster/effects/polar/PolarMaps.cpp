#include "raster/effects/polar/PolarMaps.h"

#include "platform/raster/WideVectors.h"
#include "raster/effects/polar/ArcTangentEstimate.h"

#include <optional>

namespace Raster {
namespace {

/// What depends on a sub-sample's column alone, for each pixel of a span.
template <class Value>
class ColumnTable
{
public:
    /// The values of the row's pixels, from compute(x) for each sub-sample's x.
    template <class Compute>
    Value const* Get(SubsampleRow const& row, Compute const& compute)
    {
        // The table starts on a tile's edge if it can, because under a selection spans start anywhere.
        int const left = std::max(row.left - row.left % MaxSpanLength, row.left + row.count - MaxSpanLength);
        if (m_left != left) {
            for (int i = 0; i < MaxSpanLength; ++i) {
                auto x = static_cast<float>(left + i);
                for (int column = 0; column < SubsamplesPerSide; ++column, x = NextSubsample(x))
                    m_values[column][i] = compute(x);
            }
            m_left = left;
        }
        return &m_values[row.column][row.left - left];
    }

private:
    std::optional<int> m_left; ///< The table's first pixel.
    Value m_values[SubsamplesPerSide][MaxSpanLength]{};
};

/// A sum of products in which one factor is zero takes the same value for any finite other factor of one sign, so a
/// term of the matrix that is zero lets a part of the position be taken once for a row or a column.
bool HasSignOfZero(float coordinate)
{
    return !std::signbit(coordinate);
}

/// For a layer whose columns stay upright on the spread. The angle then depends on the column alone, so sine and
/// cosine are taken once for all rows of a job; when the rows stay level too, the distance depends on the row alone.
class ColumnDirectionMap final : public SubsampleMap
{
public:
    explicit ColumnDirectionMap(PolarChain<PolarToRectangularTransform> const& chain)
        : m_chain(chain), m_levelRows(chain.first.matrix.yx == 0)
    {}

    void Map(SubsampleRow const& row, SpanPositions& out) override
    {
        auto const* const directions = m_directions.Get(row, [this](float x) {
            return m_chain.polar.GetDirection(m_chain.first.Apply({x, 0}).x);
        });
        WithWidestVectors([&] {
            auto const chain = m_chain;
            float const y = row.y;
            if (m_levelRows && HasSignOfZero(row.x[0])) {
                float const distance = chain.first.Apply({row.x[0], y}).y;
                for (int i = 0; i < row.count; ++i)
                    out.Set(i, chain.last.Apply(chain.polar.MoveFromCentre(directions[i], distance)));
                return;
            }
            for (int i = 0; i < row.count; ++i) {
                float const distance = chain.first.Apply({row.x[i], y}).y;
                out.Set(i, chain.last.Apply(chain.polar.MoveFromCentre(directions[i], distance)));
            }
        });
    }

private:
    PolarChain<PolarToRectangularTransform> m_chain;
    bool m_levelRows; ///< The distance doesn't depend on the column.
    ColumnTable<Kernel::PointT<double>> m_directions;
};

/// Relative. A plain square root and hypot differ by a few units in the last place, while the square is in this range.
constexpr double RadiusError = 1e-14;
constexpr double SmallestSquare = 1e-290;
constexpr double LargestSquare = 1e290;

/// Brackets angle and radius with cheap estimates. The polar stage rounds to floats, so both ends of the bracket nearly
/// always give the same point, which is then the exact one. The few others take the general route.
class BracketingMap final : public SubsampleMap
{
public:
    explicit BracketingMap(PolarChain<RectangularToPolarTransform> const& chain)
        : m_chain(chain), m_upright(chain.first.matrix.xy == 0 && chain.first.matrix.yx == 0),
          m_zeroOrigin(chain.polar.HasZeroOrigin())
    {}

    void Map(SubsampleRow const& row, SpanPositions& out) override
    {
        int const doubts = m_zeroOrigin ? Estimate<true>(row, out) : Estimate<false>(row, out);
        for (int i = 0; doubts > 0 && i < row.count; ++i) {
            if (m_inDoubt[i])
                out.Set(i, m_chain.Apply({row.x[i], row.y}));
        }
    }

private:
    /// Returns the number of positions that are in doubt.
    template <bool ZeroOrigin>
    int Estimate(SubsampleRow const& row, SpanPositions& out)
    {
        int doubts = 0;
        if (m_upright && HasSignOfZero(row.y) && HasSignOfZero(row.x[0])) {
            // The offset across depends on the column alone, and the one down on the row alone.
            auto const* const across = m_across.Get(row, [this](float x) {
                return m_chain.polar.GetOffset(m_chain.first.Apply({x, 0})).x;
            });
            double const down = m_chain.polar.GetOffset(m_chain.first.Apply({row.x[0], row.y})).y;
            WithWidestVectors([&] {
                doubts = Estimate<ZeroOrigin>(row, out, [&](int i) { return Kernel::PointT<double>{across[i], down}; });
            });
        } else {
            WithWidestVectors([&] {
                auto const chain = m_chain;
                doubts = Estimate<ZeroOrigin>(row, out, [&](int i) {
                    return chain.polar.GetOffset(chain.first.Apply({row.x[i], row.y}));
                });
            });
        }
        return doubts;
    }

    template <bool ZeroOrigin, class Offset>
    int Estimate(SubsampleRow const& row, SpanPositions& out, Offset const& getOffset)
    {
        auto const chain = m_chain;
        // Both ends of the bracket lie at least 7e-12 radians beyond the estimate's error, far more than the few units
        // in the last place by which UnrollNearlyFromOrigin and Unroll differ, so they still lie either side of
        // Unroll's. Two loops, each of which the vectoriser keeps in registers.
        for (int i = 0; i < row.count; ++i) {
            auto const offset = getOffset(i);
            double const square = offset.x * offset.x + offset.y * offset.y;
            m_radii[i] = std::sqrt(square);
            m_angles[i] = EstimateAtan2(offset.x, offset.y);
            m_inDoubt[i] = !((square > SmallestSquare) & (square < LargestSquare));
        }
        int doubts = 0;
        for (int i = 0; i < row.count; ++i) {
            auto const [low, high] =
                chain.polar.UnrollNearlyFromOrigin(m_angles[i], m_radii[i], ArcTangentError, RadiusError);
            int const inDoubt = m_inDoubt[i] | !((low.x == high.x) & (low.y == high.y));
            m_inDoubt[i] = inDoubt;
            doubts += inDoubt;
            // Adding +0 is all that an origin of +0 does, and it spares two conversions of each coordinate.
            out.Set(i, ZeroOrigin ? Kernel::PointT<float>{low.x + 0.0F, low.y + 0.0F} : chain.polar.MoveByOrigin(low));
        }
        for (int i = 0; i < row.count; ++i)
            out.Set(i, chain.last.Apply({out.x[i], out.y[i]}));
        return doubts;
    }

    PolarChain<RectangularToPolarTransform> m_chain;
    bool m_upright; ///< The matrix before the polar stage neither turns nor shears.
    bool m_zeroOrigin;
    ColumnTable<double> m_across;
    int m_inDoubt[MaxSpanLength]{}; ///< As wide as a float, for the vectoriser's sake.
    double m_radii[MaxSpanLength]{};
    double m_angles[MaxSpanLength]{};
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
