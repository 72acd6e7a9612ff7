#pragma once

#include "platform/kernel/Rect.h"
#include "platform/kernel/Rollback.h"
#include "platform/renderer/Fill.h"

/// How many real units one unit of the drawing stands for. Immutable.
class CORVANE_API DrawingScale : public Kernel::Serialisable
{
    CORVANE_SERIALISABLE(DrawingScale)

    explicit DrawingScale(double ratio = 1) : m_ratio(ratio) {}

    double GetRatio() const { return m_ratio; }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    double m_ratio;
};

/// Divides the area inside the margins into columns.
struct ColumnGuides
{
    double gutter = 0;
    int count = 1;
};

/// The margins of a drawing surface.
class CORVANE_API MarginsInterface : public virtual Kernel::Countable
{
public:
    using Margins = Kernel::EdgeOffsetsT<double>;

    /// Stands for margins that have never been given.
    static constexpr Margins NoMargins{Kernel::EmptyBox.left, Kernel::EmptyBox.top, Kernel::EmptyBox.right,
                                       Kernel::EmptyBox.bottom};

    bool GetUseMargins() const { return m_useMargins; }
    void SetUseMargins(bool use) { Kernel::Rollback::Assign(this, m_useMargins, use); }
    Margins const& GetMargins() const { return m_margins; }
    void SetMargins(Margins const& margins) { Kernel::Rollback::Assign(this, m_margins, margins); }
    Kernel::Counted<Renderer::FillDescriptor const> const& GetMarginFill() const { return m_marginFill; }
    void SetMarginFill(Kernel::Counted<Renderer::FillDescriptor const> fill)
    {
        Kernel::Rollback::Assign(this, m_marginFill, std::move(fill));
    }
    ColumnGuides const& GetColumnGuides() const { return m_columns; }
    void SetColumnGuides(ColumnGuides const& columns) { Kernel::Rollback::Assign(this, m_columns, columns); }

protected:
    bool m_useMargins = false;
    Margins m_margins = NoMargins;
    Kernel::Counted<Renderer::FillDescriptor const> m_marginFill;
    ColumnGuides m_columns;
};

/// The guides and the drawing scale of a drawing surface.
class CORVANE_API GridsAndGuidesInterface : public virtual Kernel::Countable
{
public:
    /// The axis along which a guide's position is measured, from the surface's top left corner.
    enum class Axis
    {
        X,
        Y,
    };

    /// In the order of their creation, wherever they are moved to.
    std::vector<double> const& GetGuidesPixels96(Axis axis) const { return axis == Axis::X ? m_xGuides : m_yGuides; }
    void SetGuides(Axis axis, std::vector<double> positions)
    {
        auto& guides = axis == Axis::X ? m_xGuides : m_yGuides;
        Kernel::Rollback::Assign(this, guides, std::move(positions));
    }

    bool GetUseDrawingScale() const { return m_useDrawingScale; }
    void SetUseDrawingScale(bool use) { Kernel::Rollback::Assign(this, m_useDrawingScale, use); }
    Kernel::Counted<DrawingScale const> const& GetDrawingScale() const { return m_drawingScale; }
    void SetDrawingScale(Kernel::Counted<DrawingScale const> scale)
    {
        Kernel::Rollback::Assign(this, m_drawingScale, std::move(scale));
    }

protected:
    std::vector<double> m_xGuides;
    std::vector<double> m_yGuides;
    bool m_useDrawingScale = false;
    Kernel::Counted<DrawingScale const> m_drawingScale;
};

/// The layout aids of one artboard.
class CORVANE_API ArtboardProperties : public Kernel::Serialisable,
                                       public MarginsInterface,
                                       public GridsAndGuidesInterface
{
    CORVANE_SERIALISABLE(ArtboardProperties)

    Kernel::Counted<ArtboardProperties> Clone() const { return Kernel::MakeCounted<ArtboardProperties>(*this); }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;
};
