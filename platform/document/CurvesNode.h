#pragma once

#include "platform/document/Node.h"
#include "platform/document/interfaces/StyleInterfaces.h"
#include "platform/geometry/Curve.h"
#include "platform/kernel/Rollback.h"

/// An outline that can be read.
class CORVANE_API ConstCurvesInterface : public virtual Kernel::Countable
{
public:
    /// The outline in base space; may be null.
    virtual Kernel::Counted<Geometry::PolyCurveDbl const> GetPresentationCurves() const = 0;
    virtual Geometry::WindingOrderMode GetConstCurvesWindingOrderMode() const
    {
        return Geometry::WindingOrderMode::NonZero;
    }
};

/// An outline that can be replaced in place.
class CORVANE_API MutableCurvesInterface : public virtual Kernel::Countable
{
public:
    virtual Kernel::Counted<Geometry::PolyCurveDbl const> GetCurves() const = 0;
    virtual void SetCurves(Kernel::Counted<Geometry::PolyCurveDbl const> curves) = 0;
    virtual void SetMutableCurvesWindingOrderMode(Geometry::WindingOrderMode mode) = 0;
};

/// A setting for the application's contour tool: how far outside the outline the contour lies.
class CORVANE_API ContourInterface : public virtual Kernel::Countable
{
public:
    double GetContourOffset() const { return m_contourOffset; }
    void SetContourOffset(double offset) { Kernel::Rollback::Assign(this, m_contourOffset, offset); }

private:
    double m_contourOffset = 0;
};

/// What a member of a compound shape does to the area of the members below it.
enum class CompoundOperation
{
    Add,
    Subtract,
    Intersect,
    Xor,
};

/// The part that an outline plays when it lies in a CompoundCurveNode.
class CORVANE_API CompoundOperationInterface : public virtual Kernel::Countable
{
public:
    CompoundOperation GetCompoundOperation() const { return m_operation; }
    void SetCompoundOperation(CompoundOperation operation) { Kernel::Rollback::Assign(this, m_operation, operation); }

private:
    CompoundOperation m_operation = CompoundOperation::Add;
};

/// A node that fills and strokes an outline.
class CORVANE_API CurvesNode : public Node,
                               public ConstCurvesInterface,
                               public BrushFillInterface,
                               public LineStyleInterface,
                               public ContourInterface,
                               public CompoundOperationInterface
{
public:
    Kernel::RectT<double> GetBaseBox() const override;
    bool HasOwnBaseBox() const override { return true; }
    Kernel::Counted<Geometry::PolyCurveDbl const> CreateDefaultTextWrapCurves() const override
    {
        return GetPresentationCurves();
    }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

protected:
    Kernel::RectT<double> GetOwnVisibleBox(Geometry::Transform const& baseToTarget) const override;
    void RenderContent(Renderer::BitmapRenderTarget& target, NodeRenderOptions const& options) const override;
    void LineStyleChanged() override { ForgetBoxes(); }
};

/// A shape of freely editable curves.
class CORVANE_API PolyCurveNode : public CurvesNode, public MutableCurvesInterface
{
    CORVANE_SERIALISABLE(PolyCurveNode)

    explicit PolyCurveNode(Kernel::Counted<Geometry::PolyCurveDbl const> curves = {}) : m_curves(std::move(curves)) {}

    Kernel::Counted<Geometry::PolyCurveDbl const> GetPresentationCurves() const override { return m_curves; }
    Geometry::WindingOrderMode GetConstCurvesWindingOrderMode() const override { return m_winding; }
    Kernel::Counted<Geometry::PolyCurveDbl const> GetCurves() const override { return m_curves; }
    void SetCurves(Kernel::Counted<Geometry::PolyCurveDbl const> curves) override
    {
        Kernel::Rollback::Assign(this, m_curves, std::move(curves));
        ForgetBoxes();
    }
    void SetMutableCurvesWindingOrderMode(Geometry::WindingOrderMode mode) override
    {
        Kernel::Rollback::Assign(this, m_winding, mode);
    }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

protected:
    Kernel::Counted<Node> CloneWithoutChildren() const override { return Kernel::MakeCounted<PolyCurveNode>(*this); }
    bool KeepsSteadyBoxes() const override { return true; }

private:
    Kernel::Counted<Geometry::PolyCurveDbl const> m_curves;
    Geometry::WindingOrderMode m_winding = Geometry::WindingOrderMode::EvenOdd;
};

/// A rectangle or ellipse. Its outline follows from its box, so it cannot be edited in place.
class CORVANE_API ShapeNode : public CurvesNode
{
    CORVANE_SERIALISABLE(ShapeNode)

    enum class Kind
    {
        Rectangle,
        Ellipse,
    };

    explicit ShapeNode(Kind kind = Kind::Rectangle, Kernel::RectT<double> const& box = {}) : m_kind(kind), m_box(box) {}

    Kernel::Counted<Geometry::PolyCurveDbl const> GetPresentationCurves() const override;
    Kernel::RectT<double> GetBaseBox() const override { return m_box; }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

protected:
    Kernel::Counted<Node> CloneWithoutChildren() const override { return Kernel::MakeCounted<ShapeNode>(*this); }
    bool KeepsSteadyBoxes() const override { return true; }

private:
    Kind m_kind;
    Kernel::RectT<double> m_box;
};
