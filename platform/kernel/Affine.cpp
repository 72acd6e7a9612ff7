/*
 * Maps boxes, composes and inverts 2x3 matrices, and fits one rectangle onto another.
 * AffineTransformFromParams keeps a matrix together with its inverse and the image of a unit step
 * along x. Degenerate input gives a fallback value, not an error.
 */
#include "platform/kernel/Affine.h"

#include <cmath>

namespace Kernel {

RectT<double> Affine::ApplyToBox(RectT<double> const& box) const
{
    if (box == EmptyBox)
        return box;
    auto const a = Apply({box.left, box.top});
    auto const b = Apply({box.right, box.bottom});
    auto const c = Apply({box.right, box.top});
    auto const d = Apply({box.left, box.bottom});
    // Both diagonals are needed: turned by 45 degrees, a unit square has a first diagonal of no
    // width, and the second supplies it.
    return SpanRects<double>({a.x, a.y, b.x, b.y}, {c.x, c.y, d.x, d.y});
}

bool Affine::IsIdentity(double tolerance) const
{
    // A NaN entry fails the comparison, so the answer is then false.
    return std::ranges::all_of(std::initializer_list<double>{xx - 1, xy, tx, yx, yy - 1, ty},
                               [=](double difference) { return std::abs(difference) <= tolerance; });
}

Affine Affine::operator*(Affine const& first) const
{
    // The translation of `first` goes through this whole matrix: Scale(2, 2) * Translation(3, 0)
    // has tx 6, the reverse order 3.
    auto const origin = Apply({first.tx, first.ty});
    return {xx * first.xx + xy * first.yx, xx * first.xy + xy * first.yy, origin.x,
            yx * first.xx + yy * first.yx, yx * first.xy + yy * first.yy, origin.y};
}

} // namespace Kernel

Raster::AffineTransform::Params InverseAffineParams(Raster::AffineTransform::Params const& matrix)
{
    constexpr double singular = 1e-128;
    double const determinant = matrix.Determinant();
    // The bound is absolute: a scale of 1e-70 on both axes has determinant 1e-140 and counts as
    // singular.
    if (std::abs(determinant) <= singular)
        return {0, 0, -matrix.tx, 0, 0, -matrix.ty};

    double const xx = matrix.yy / determinant;
    double const xy = -matrix.xy / determinant;
    double const yx = -matrix.yx / determinant;
    double const yy = matrix.xx / determinant;
    return {xx, xy, -matrix.tx * xx - matrix.ty * xy, yx, yy, yx * -matrix.tx - yy * matrix.ty};
}

Raster::AffineTransform AffineTransformFromParams(Raster::AffineTransform::Params const& matrix)
{
    auto const origin = matrix.Apply({0, 0});
    auto const step = matrix.Apply({1, 0});
    return {matrix, InverseAffineParams(matrix), {step.x - origin.x, step.y - origin.y}};
}

Raster::AffineTransform::Params RectToRectTransform(Kernel::RectT<double> const& target,
                                                    Kernel::RectT<double> const& source)
{
    if (target == Kernel::EmptyBox || source == Kernel::EmptyBox || (source.Width() == 0 && target.Width() != 0) ||
        (source.Height() == 0 && target.Height() != 0))
        return {};
    // Two zero extents would divide 0 by 0, so factor 1 leaves a mere shift. Source 10..20 onto
    // target 0..50 gives xx 5 and tx -50.
    double const xx = source.Width() == 0 ? 1 : target.Width() / source.Width();
    double const yy = source.Height() == 0 ? 1 : target.Height() / source.Height();
    return {xx, 0, target.left - xx * source.left, 0, yy, target.top - yy * source.top};
}
