/*
 * Copies chosen properties between line styles, stores them, and works out how thick a line is
 * drawn and how far it paints. A descriptor holds a shared, constant LineStyle, so changing a pen
 * property means cloning the style, altering the clone and putting that in its place. LineProperty
 * masks decide what is copied, and a mask of 0 copies everything.
 */
#include "platform/renderer/LineStyle.h"

#include "platform/kernel/Properties.h"

#include <cmath>
#include <numbers>

namespace Renderer {
namespace {

using Alignment = LineStyleDescriptor::StrokeAlignment;
using HeadShape = LineStyleArrowHead::Shape;

// Each entry names the first and last enumerator of its enum, so one appended to an enum has to be
// named here too.
constexpr Kernel::EnumSerialiser<LineStyle::Kind> Kinds{"LnKd"_tag, LineStyle::Kind::None, LineStyle::Kind::Solid};
constexpr Kernel::EnumSerialiser<LineStyle::Cap> Caps{"LnCp"_tag, LineStyle::Cap::Butt, LineStyle::Cap::Square};
constexpr Kernel::EnumSerialiser<LineStyle::Join> Joins{"LnJn"_tag, LineStyle::Join::Mitre, LineStyle::Join::Bevel};
constexpr Kernel::EnumSerialiser<Alignment> Alignments{"LnAl"_tag, Alignment::Centre, Alignment::Outside};
constexpr Kernel::EnumSerialiser<HeadShape> HeadShapes{"LnHd"_tag, HeadShape::Triangle, HeadShape::Bar};

template <class T>
void CopyIf(int mask, int properties, T& target, T const& source)
{
    if (LineProperty::Includes(mask, properties))
        target = source;
}

// Heads are immutable, so a new scale needs a new head: a Circle of scale 1 and a source of scale
// 2 give a new Circle of scale 2. If either is missing, `head` comes back unchanged, null
// included.
LineStyleDescriptor::ArrowHead WithScaleOf(LineStyleArrowHead const* head, LineStyleArrowHead const* source)
{
    if (!head || !source)
        return head;
    return Kernel::MakeCounted<LineStyleArrowHead>(head->GetShape(), source->GetScaleX());
}

} // namespace

CORVANE_REGISTER_VALUE(LineStyle, "@LnS"_tag);
CORVANE_REGISTER_VALUE(LineStyleArrowHead, "@LnH"_tag);
CORVANE_REGISTER_VALUE(LineStyleDescriptor, "@LnD"_tag);

void LineStyle::CopyProperties(LineStyle const& source, int mask)
{
    CopyIf(mask, LineProperty::Type, m_kind, source.m_kind);
    // Either weight bit suffices, so masks 2 and 256 both copy the weight. The kind has its own
    // bit: a weight copied onto a style of kind None still reads as 0 from GetWeight.
    CopyIf(mask, LineProperty::AnyWeight, m_weight, source.m_weight);
    CopyIf(mask, LineProperty::Brush, m_brush, source.m_brush);
    CopyIf(mask, LineProperty::Cap, m_cap, source.m_cap);
    CopyIf(mask, LineProperty::Join, m_join, source.m_join);
    CopyIf(mask, LineProperty::MitreLimit, m_mitreLimit, source.m_mitreLimit);
    CopyIf(mask, LineProperty::DashPattern, m_dashPattern, source.m_dashPattern);
    CopyIf(mask, LineProperty::DashPhase, m_dashPhase, source.m_dashPhase);
}

void LineStyle::Save(Kernel::OutSerialiser& out) const
{
    out.SaveEnum("Kind"_tag, m_kind, Kinds);
    out.SaveType("Wght"_tag, m_weight);
    out.SaveType("Brsh"_tag, m_brush);
    out.SaveEnum("Cap "_tag, m_cap, Caps);
    out.SaveEnum("Join"_tag, m_join, Joins);
    out.SaveType("Mitr"_tag, m_mitreLimit);
    out.SaveTypes("Dash"_tag, m_dashPattern);
    out.SaveType("Phas"_tag, m_dashPhase);
}

bool LineStyle::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    in.LoadEnum("Kind"_tag, m_kind, Kinds);
    in.LoadType("Wght"_tag, m_weight);
    in.LoadType("Brsh"_tag, m_brush);
    in.LoadEnum("Cap "_tag, m_cap, Caps);
    in.LoadEnum("Join"_tag, m_join, Joins);
    in.LoadType("Mitr"_tag, m_mitreLimit);
    in.LoadTypes("Dash"_tag, m_dashPattern);
    in.LoadType("Phas"_tag, m_dashPhase);
    return true;
}

void LineStyleArrowHead::Save(Kernel::OutSerialiser& out) const
{
    out.SaveEnum("Shap"_tag, m_shape, HeadShapes);
    out.SaveType("Scal"_tag, m_scale);
}

bool LineStyleArrowHead::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    in.LoadEnum("Shap"_tag, m_shape, HeadShapes);
    in.LoadType("Scal"_tag, m_scale);
    return true;
}

Kernel::Counted<LineStyle> LineStyleDescriptor::CloneLineStyle() const
{
    return m_style ? Kernel::MakeCounted<LineStyle>(*m_style) : Kernel::MakeCounted<LineStyle>();
}

double LineStyleDescriptor::GetScaleFactor(Geometry::Transform const& transform)
{
    return std::sqrt(std::abs(transform.Determinant()));
}

double LineStyleDescriptor::GetEffectiveWeight(Geometry::Transform const& transform) const
{
    return m_scaleWithObject ? GetWeight() * GetScaleFactor(transform) : GetWeight();
}

double LineStyleDescriptor::GetReach(Geometry::Transform const& transform) const
{
    if (!m_style)
        return 0;
    // In half pen widths: the corner of a square cap lies sqrt 2 from the line's end, the tip of a
    // mitre at most the mitre limit. The default style gives max(1, 4) = 4.
    double const corner = std::max(m_style->GetCap() == LineStyle::Cap::Square ? std::numbers::sqrt2 : 1,
                                   m_style->GetJoin() == LineStyle::Join::Mitre ? m_style->GetMitreLimit() : 1);
    // A centred pen has half a weight on either side, so a corner of 4 reaches 2 weights; a line
    // on one side has its whole weight there.
    double weights = m_alignment == Alignment::Centre ? corner / 2 : corner;
    for (auto const& head : {m_frontHead, m_backHead}) {
        // A head of scale 1.5 raises the reach to at least 4 * 1.5 = 6 weights.
        if (head)
            weights = std::max(weights, LineStyleArrowHead::Reach * std::abs(head->GetScaleX()));
    }
    return weights * GetEffectiveWeight(transform);
}

void LineStyleDescriptor::CopyProperties(LineStyleDescriptor const& source, int mask)
{
    if (LineProperty::Includes(mask, LineProperty::Style)) {
        auto const style = CloneLineStyle();
        // A missing source style counts as a default one, so its kind None and weight 0 can be
        // copied too.
        style->CopyProperties(*source.CloneLineStyle(), mask);
        m_style = ConsolidateObject(style);
    }
    CopyIf(mask, LineProperty::Alignment, m_alignment, source.m_alignment);
    CopyIf(mask, LineProperty::DrawBehindFill, m_drawBehindFill, source.m_drawBehindFill);
    CopyIf(mask, LineProperty::ScaleWithObject, m_scaleWithObject, source.m_scaleWithObject);
    CopyIf(mask, LineProperty::FrontArrowHead, m_frontHead, source.m_frontHead);
    CopyIf(mask, LineProperty::BackArrowHead, m_backHead, source.m_backHead);
    CopyIf(mask, LineProperty::ArrowHeadAlignment, m_headsWithinLine, source.m_headsWithinLine);
    // Runs after the heads themselves are copied, so when the mask names both, the scale goes onto
    // the head just taken over.
    CopyIf(mask, LineProperty::FrontArrowHeadScale, m_frontHead, WithScaleOf(m_frontHead, source.m_frontHead));
    CopyIf(mask, LineProperty::BackArrowHeadScale, m_backHead, WithScaleOf(m_backHead, source.m_backHead));
    CopyIf(mask, LineProperty::Pressure, m_pressure, source.m_pressure);
}

void LineStyleDescriptor::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "Styl"_tag, m_style);
    out.SaveEnum("Algn"_tag, m_alignment, Alignments);
    out.SaveType("Bhnd"_tag, m_drawBehindFill);
    out.SaveType("Scal"_tag, m_scaleWithObject);
    SaveObjectProperty(out, "Frnt"_tag, m_frontHead);
    SaveObjectProperty(out, "Back"_tag, m_backHead);
    out.SaveType("Wthn"_tag, m_headsWithinLine);
    if (m_pressure)
        SaveClassProperty(out, "Pres"_tag, *m_pressure);
}

bool LineStyleDescriptor::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    LoadObjectProperty(in, "Styl"_tag, m_style);
    in.LoadEnum("Algn"_tag, m_alignment, Alignments);
    in.LoadType("Bhnd"_tag, m_drawBehindFill);
    in.LoadType("Scal"_tag, m_scaleWithObject);
    LoadObjectProperty(in, "Frnt"_tag, m_frontHead);
    LoadObjectProperty(in, "Back"_tag, m_backHead);
    in.LoadType("Wthn"_tag, m_headsWithinLine);
    // The profile is read into a fresh curve and adopted only on success, so a line stored without
    // one keeps a null m_pressure.
    if (auto pressure = Kernel::MakeCounted<Geometry::CurveDbl>(); LoadClassProperty(in, "Pres"_tag, *pressure))
        m_pressure = pressure;
    return true;
}

} // namespace Renderer
