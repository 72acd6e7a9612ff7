#pragma once

#include "platform/geometry/Curve.h"
#include "platform/kernel/String.h"
#include "platform/renderer/Fill.h"

namespace Renderer {

/// The bits of a mask that names properties of a line. Stored commands hold these values.
namespace LineProperty {
inline constexpr int Type = 1 << 0;
inline constexpr int Weight = 1 << 1;
inline constexpr int Brush = 1 << 2;
inline constexpr int Cap = 1 << 3;
inline constexpr int Join = 1 << 4;
inline constexpr int MitreLimit = 1 << 5;
inline constexpr int DashPattern = 1 << 6;
inline constexpr int DashPhase = 1 << 7;
inline constexpr int AlternateWeight = 1 << 8; ///< Means the same as Weight.
inline constexpr int Alignment = 1 << 9;
inline constexpr int DrawBehindFill = 1 << 10;
inline constexpr int ScaleWithObject = 1 << 11;
inline constexpr int FrontArrowHead = 1 << 12;
inline constexpr int BackArrowHead = 1 << 13;
inline constexpr int ArrowHeadAlignment = 1 << 14;
inline constexpr int FrontArrowHeadScale = 1 << 15;
inline constexpr int BackArrowHeadScale = 1 << 16;
inline constexpr int Pressure = 1 << 17;

inline constexpr int AnyWeight = Weight | AlternateWeight;
/// Those that a LineStyle holds.
inline constexpr int Style = Alignment - 1;
inline constexpr int Everything = 0;

constexpr bool Includes(int mask, int properties)
{
    return mask == Everything || (mask & properties) != 0;
}
} // namespace LineProperty

/// The pen that draws an outline. Changed only before it is shared.
class CORVANE_API LineStyle : public Kernel::Serialisable
{
    CORVANE_SERIALISABLE(LineStyle)

    enum class Kind
    {
        None = 0,
        Solid = 1,
    };

    enum class Cap
    {
        Butt,
        Round,
        Square,
    };

    enum class Join
    {
        Mitre,
        Round,
        Bevel,
    };

    LineStyle() = default;
    explicit LineStyle(double weight) : m_kind(Kind::Solid), m_weight(weight) {}

    Kind GetKind() const { return m_kind; }
    double GetWeight() const { return m_kind == Kind::None ? 0 : m_weight; }
    void SetWeight(double weight) { m_weight = weight; }
    /// The name of one of the application's brushes; empty for a plain line.
    Kernel::String const& GetBrush() const { return m_brush; }
    void SetBrush(Kernel::String brush) { m_brush = std::move(brush); }
    Cap GetCap() const { return m_cap; }
    void SetCap(Cap cap) { m_cap = cap; }
    Join GetJoin() const { return m_join; }
    void SetJoin(Join join) { m_join = join; }
    /// A mitre longer than this many weights is bevelled.
    double GetMitreLimit() const { return m_mitreLimit; }
    void SetMitreLimit(double limit) { m_mitreLimit = limit; }
    /// The lengths of dashes and gaps in turn; empty for an unbroken line. These and the phase are in weights.
    std::vector<double> const& GetDashPattern() const { return m_dashPattern; }
    void SetDashPattern(std::vector<double> pattern) { m_dashPattern = std::move(pattern); }
    double GetDashPhase() const { return m_dashPhase; }
    void SetDashPhase(double phase) { m_dashPhase = phase; }

    /// Takes over the properties that a LineProperty mask names.
    void CopyProperties(LineStyle const& source, int mask);

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    Kind m_kind = Kind::None;
    double m_weight = 0;
    Kernel::String m_brush;
    Cap m_cap = Cap::Butt;
    Join m_join = Join::Mitre;
    double m_mitreLimit = 4;
    std::vector<double> m_dashPattern;
    double m_dashPhase = 0;
};

/// The mark at one end of a line. Immutable.
class CORVANE_API LineStyleArrowHead : public Kernel::Serialisable
{
    CORVANE_SERIALISABLE(LineStyleArrowHead)

    enum class Shape
    {
        Triangle,
        Circle,
        Bar,
    };

    /// At scale 1 no point of a head is further than this many weights from the end of its line.
    static constexpr double Reach = 4;

    explicit LineStyleArrowHead(Shape shape = Shape::Triangle, double scale = 1) : m_shape(shape), m_scale(scale) {}

    Shape GetShape() const { return m_shape; }
    double GetScaleX() const { return m_scale; }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    Shape m_shape;
    double m_scale;
};

/// A line style and how one object uses it. Changed only before it is shared.
class CORVANE_API LineStyleDescriptor : public Kernel::Serialisable
{
    CORVANE_SERIALISABLE(LineStyleDescriptor)

    using ArrowHead = Kernel::Counted<LineStyleArrowHead const>;

    /// Where the line lies relative to the outline.
    enum class StrokeAlignment
    {
        Centre,
        Inside,
        Outside,
    };

    LineStyleDescriptor() = default;
    explicit LineStyleDescriptor(Kernel::Counted<LineStyle const> style) : m_style(std::move(style)) {}

    /// May be null, like the arrow heads and the pressure profile.
    Kernel::Counted<LineStyle const> const& GetLineStyle() const { return m_style; }
    void SetLineStyle(Kernel::Counted<LineStyle const> style) { m_style = std::move(style); }
    /// A copy to change; never null.
    Kernel::Counted<LineStyle> CloneLineStyle() const;
    double GetWeight() const { return m_style ? m_style->GetWeight() : 0; }
    bool IsLineStyleNone() const { return !m_style || m_style->GetKind() == LineStyle::Kind::None; }
    /// When it is drawn with the fill, which may be null.
    bool IsLineStyleVisible(FillDescriptor const* fill) const
    {
        return GetWeight() > 0 && fill && fill->IsFillVisible();
    }

    StrokeAlignment GetAlignment() const { return m_alignment; }
    void SetAlignment(StrokeAlignment alignment) { m_alignment = alignment; }
    bool GetDrawBehindFill() const { return m_drawBehindFill; }
    void SetDrawBehindFill(bool behind) { m_drawBehindFill = behind; }
    bool GetScaleWithObject() const { return m_scaleWithObject; }
    void SetScaleWithObject(bool scale) { m_scaleWithObject = scale; }
    ArrowHead const& GetFrontArrowHead() const { return m_frontHead; }
    void SetFrontArrowHead(ArrowHead head) { m_frontHead = std::move(head); }
    ArrowHead const& GetBackArrowHead() const { return m_backHead; }
    void SetBackArrowHead(ArrowHead head) { m_backHead = std::move(head); }
    /// Whether the heads end where the line does, rather than start there.
    bool GetArrowHeadsWithinLine() const { return m_headsWithinLine; }
    void SetArrowHeadsWithinLine(bool within) { m_headsWithinLine = within; }
    /// The fraction of the weight (y) along the line (x).
    Kernel::Counted<Geometry::CurveDbl const> const& GetPressureProfile() const { return m_pressure; }
    void SetPressureProfile(Kernel::Counted<Geometry::CurveDbl const> profile) { m_pressure = std::move(profile); }

    /// By how much the matrix thickens a line that scales with its object.
    static double GetScaleFactor(Geometry::Transform const& transform);
    /// The weight as drawn on an object under the matrix.
    double GetEffectiveWeight(Geometry::Transform const& transform) const;
    /// How far from the outline the line may paint, with its caps, joins and arrow heads.
    double GetReach(Geometry::Transform const& transform) const;

    /// Takes over the properties that a LineProperty mask names. An end without a head takes no scale.
    void CopyProperties(LineStyleDescriptor const& source, int mask);

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    Kernel::Counted<LineStyle const> m_style;
    StrokeAlignment m_alignment = StrokeAlignment::Centre;
    bool m_drawBehindFill = false;
    bool m_scaleWithObject = false;
    ArrowHead m_frontHead;
    ArrowHead m_backHead;
    bool m_headsWithinLine = false;
    Kernel::Counted<Geometry::CurveDbl const> m_pressure;
};

} // namespace Renderer
