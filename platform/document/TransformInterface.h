#pragma once

#include "platform/kernel/Affine.h"
#include "platform/kernel/Serialisable.h"

/// The directions in which a node stretches when it is transformed. Along the others it keeps its size.
enum class TransformConstraints
{
    FixedSize = 0,
    ScaleX = 2,
    ScaleY = 16,
    Free = 18,
};

/// Places a node in its parent.
class CORVANE_API TransformInterface : public virtual Kernel::Countable
{
public:
    Geometry::Transform const& GetTransform() const { return m_transform; }
    void SetTransform(Geometry::Transform const& transform) { m_transform = transform; }
    /// Applies the matrix after the node's own, within the constraints.
    void Transform(Geometry::Transform const& matrix);

    /// The scale of the text in frames at and below this node, which does not follow the transform.
    Geometry::Transform const& GetFrameTextScale() const { return m_frameTextScale; }
    void SetFrameTextScale(Geometry::Transform const& scale) { m_frameTextScale = scale; }
    void ScaleFrameText(Geometry::Transform const& scale) { m_frameTextScale = scale * m_frameTextScale; }

    TransformConstraints GetTransformConstraints() const { return m_constraints; }
    void SetTransformConstraints(TransformConstraints constraints) { m_constraints = constraints; }

protected:
    void SavePlacement(Kernel::OutSerialiser& out) const;
    void LoadPlacement(Kernel::InSerialiser const& in);

private:
    Geometry::Transform m_transform;
    Geometry::Transform m_frameTextScale;
    TransformConstraints m_constraints = TransformConstraints::Free;
};
