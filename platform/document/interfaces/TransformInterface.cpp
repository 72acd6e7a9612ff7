/*
 * Changes and stores a node's transform and its separate frame text scale. A relative change first
 * works out the constrained product, then asks CanTakeTransform, and only then stores it and
 * reports it through PlacementChanged. Absolute changes check only that the numbers are finite.
 */
#include "platform/document/interfaces/TransformInterface.h"

#include "platform/kernel/Properties.h"

#include <cmath>
#include <cstring>

namespace {

constexpr Kernel::EnumSerialiser<TransformConstraints> Constraints{"TCns"_tag, TransformConstraints::FixedSize,
                                                                   TransformConstraints::Free};

// The constraints are bit flags: Free is 18, that is 2 + 16, and so allows both directions, while
// FixedSize is 0 and allows neither.
bool Allows(TransformConstraints constraints, TransformConstraints direction)
{
    return (static_cast<int>(constraints) & static_cast<int>(direction)) != 0;
}

// Keeps the direction of the vector: (3, 4) set to length 10 is multiplied by 2 and becomes (6,
// 8). A zero vector has no direction and stays as it is, which also avoids a division by zero.
void SetLength(double& x, double& y, double length)
{
    if (double const current = std::hypot(x, y); current > 0) {
        x *= length / current;
        y *= length / current;
    }
}

} // namespace

bool TransformInterface::SetTransform(Geometry::Transform const& transform)
{
    if (!Kernel::IsFinite(transform))
        return false;
    Kernel::Rollback::Assign(this, m_transform, transform);
    // Comes after the assignment, so that an override sees the new transform.
    PlacementChanged();
    return true;
}

bool TransformInterface::Transform(Geometry::Transform const& matrix)
{
    auto const result = GetTransformedBy(matrix);
    if (!CanTakeTransform(result)) {
        // Huge but finite numbers from a stored command get this far; a part of the step must not stand alone.
        Kernel::Rollback::Refuse("A transform is not applied: the node's box would not be finite\n");
        return false;
    }
    Kernel::Rollback::Assign(this, m_transform, result);
    PlacementChanged();
    return true;
}

Geometry::Transform TransformInterface::GetTransformedBy(Geometry::Transform const& matrix) const
{
    auto result = matrix * m_transform;
    // The pair xx, yx is where the node's x axis ends up. If x may not scale, it gets back its
    // former length but keeps its new direction: doubling an identity gives (2, 0), which returns
    // to (1, 0), while a rotation passes unchanged.
    if (!Allows(m_constraints, TransformConstraints::ScaleX))
        SetLength(result.xx, result.yx, std::hypot(m_transform.xx, m_transform.yx));
    if (!Allows(m_constraints, TransformConstraints::ScaleY))
        SetLength(result.xy, result.yy, std::hypot(m_transform.xy, m_transform.yy));
    return result;
}

bool TransformInterface::SetFrameTextScale(Geometry::Transform const& scale)
{
    if (!Kernel::IsFinite(scale))
        return false;
    // An Undo puts back the scale of every node that it moves, which a move leaves as it was: nothing to note. To the
    // bit, so that a zero keeps its sign.
    if (std::memcmp(&scale, &m_frameTextScale, sizeof scale) != 0)
        Kernel::Rollback::Assign(this, m_frameTextScale, scale);
    // An unchanged scale counts as success too; false means only that the numbers were not finite.
    return true;
}

void TransformInterface::SetPlacement(Geometry::Transform const& transform, Geometry::Transform const& frameTextScale)
{
    bool const moves = Kernel::IsFinite(transform);
    bool const scales = Kernel::IsFinite(frameTextScale);
    if (!moves && !scales)
        return;
    // Captures copies of both old values before either member changes, so one note restores the
    // pair even if only one of them is replaced.
    Kernel::Rollback::Note(this, [this, transform = m_transform, scale = m_frameTextScale]() noexcept {
        m_transform = transform;
        m_frameTextScale = scale;
    });
    if (scales)
        m_frameTextScale = frameTextScale;
    if (moves) {
        m_transform = transform;
        PlacementChanged();
    }
}

void TransformInterface::SavePlacement(Kernel::OutSerialiser& out) const
{
    out.SaveTypeUnlessDefault("@Xfm"_tag, m_transform);
    out.SaveTypeUnlessDefault("@FTS"_tag, m_frameTextScale);
    out.SaveEnum("@Cns"_tag, m_constraints, Constraints);
}

void TransformInterface::LoadPlacement(Kernel::InSerialiser const& in)
{
    in.LoadType("@Xfm"_tag, m_transform);
    in.LoadType("@FTS"_tag, m_frameTextScale);
    in.LoadEnum("@Cns"_tag, m_constraints, Constraints);
}
