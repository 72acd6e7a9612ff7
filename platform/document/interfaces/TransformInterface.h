#pragma once

#include "platform/kernel/Affine.h"
#include "platform/kernel/Rollback.h"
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
    // Stored commands bring finite numbers whose products can overflow. Each of these changes nothing and returns false
    // when the matrix that it would store is not finite.

    Geometry::Transform const& GetTransform() const { return m_transform; }
    /// Also where the node is about to move, or back to a recorded place, so boxes are not looked at.
    bool SetTransform(Geometry::Transform const& transform);
    /// Applies the matrix after the node's own, within the constraints. A node in place must also keep every box that
    /// holds it finite.
    bool Transform(Geometry::Transform const& matrix);
    /// What Transform would make of the node's transform.
    Geometry::Transform GetTransformedBy(Geometry::Transform const& matrix) const;

    /// The scale of the text in frames at and below this node, which does not follow the transform.
    Geometry::Transform const& GetFrameTextScale() const { return m_frameTextScale; }
    bool SetFrameTextScale(Geometry::Transform const& scale);
    bool ScaleFrameText(Geometry::Transform const& scale) { return SetFrameTextScale(scale * m_frameTextScale); }
    /// SetTransform and SetFrameTextScale at once, each where it is finite, with one note for both: a step that moves
    /// many nodes in or out of groups sets both for each.
    void SetPlacement(Geometry::Transform const& transform, Geometry::Transform const& frameTextScale);

    TransformConstraints GetTransformConstraints() const { return m_constraints; }
    void SetTransformConstraints(TransformConstraints constraints)
    {
        Kernel::Rollback::Assign(this, m_constraints, constraints);
    }

protected:
    /// Whether Transform may store this matrix where the node stands.
    virtual bool CanTakeTransform(Geometry::Transform const& transform) const { return Kernel::IsFinite(transform); }
    /// After the transform has changed through a setter.
    virtual void PlacementChanged() {}
    void SavePlacement(Kernel::OutSerialiser& out) const;
    void LoadPlacement(Kernel::InSerialiser const& in);

private:
    Geometry::Transform m_transform;
    Geometry::Transform m_frameTextScale;
    TransformConstraints m_constraints = TransformConstraints::Free;
};
