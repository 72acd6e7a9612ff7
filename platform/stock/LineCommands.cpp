/*
 * Copies chosen properties of a model line to the descriptors of the selected lines. Each concrete
 * constructor passes a mask to CopyLinePropertiesCommand and fills in the matching part of
 * m_model. ApplyToDescriptor later copies only what the mask names, so the rest of the model may
 * keep its defaults. Merging and saving are shared by all these commands and work on the model and
 * the mask.
 */
#include "platform/stock/LineCommands.h"

#include "platform/kernel/Properties.h"
#include "platform/kernel/Rollback.h"

#include <cmath>

using namespace Renderer;

namespace {

// Narrows a mask to the properties that a line style holds, since SetLineStyleCommand fills in
// nothing else of its model. Any other bit would copy the model's defaults onto the line.
int KeepStyleProperties(int mask)
{
    // For a mask that shares no bit with Style, the & below would give 0 and so copy everything;
    // this bit is returned instead.
    constexpr int noProperty = 1 << 30; // 0 would mean all of them
    if (mask == LineProperty::Everything)
        return LineProperty::Style;
    return LineProperty::Includes(mask, LineProperty::Style) ? mask & LineProperty::Style : noProperty;
}

} // namespace

// Only the concrete classes are registered here. CopyLinePropertiesCommand has protected
// constructors and cannot be created by itself.
CORVANE_REGISTER(SetLineStyleCommand, "@LSt"_tag);
CORVANE_REGISTER(SetLineAlignmentCommand, "@LAl"_tag);
CORVANE_REGISTER(SetDrawLineBehindFillCommand, "@LBh"_tag);
CORVANE_REGISTER(SetStrokeArrowHeadsCommand, "@LHd"_tag);
CORVANE_REGISTER(SetStrokeArrowHeadAlignmentCommand, "@LHA"_tag);
CORVANE_REGISTER(SetStrokeArrowHeadScaleCommand, "@LHS"_tag);
CORVANE_REGISTER(SetLineStylePressureCommand, "@LPr"_tag);

void CopyLinePropertiesCommand::ApplyToDescriptor(Kernel::Counted<LineStyleDescriptor> descriptor, double scale)
{
    // Comes first, so that the style cloned below already has the copied properties and only its
    // weight is still to be corrected.
    descriptor->CopyProperties(*m_model, m_mask);
    bool const setsWeight = m_model->GetWeight() > 0 && LineProperty::Includes(m_mask, LineProperty::AnyWeight);
    // A line that scales with its object has its weight multiplied again when drawn, so the weight
    // is divided by the scale: a wanted weight of 6 at scale 2 is stored as 3. The isnormal test
    // rules out zero, subnormal, infinite and NaN scales, for which the copied weight stays as it
    // is.
    if (setsWeight && m_options.useTransforms && descriptor->GetScaleWithObject() && std::isnormal(scale)) {
        // Works on a clone and sets it on the descriptor afterwards, so the style the descriptor
        // held is not written in place.
        auto const style = descriptor->CloneLineStyle();
        style->SetWeight(m_model->GetWeight() / scale);
        descriptor->SetLineStyle(ConsolidateObject(style));
    }
}

// Both commands must set the same properties on the same type of content. A change of alignment
// followed by one of pressure stays two steps, because their masks differ. The canMerge option
// tested here is that of the earlier command.
bool CopyLinePropertiesCommand::CanMerge(Kernel::Counted<Command const> later) const
{
    auto const other = CachedInterfaceCast<CopyLinePropertiesCommand>(later);
    return other && m_options.canMerge && other->m_mask == m_mask &&
           other->m_options.contentType == m_options.contentType && BaseSetLineDescriptorCommand::CanMerge(later);
}

bool CopyLinePropertiesCommand::Merge(Kernel::Counted<Command const> later)
{
    if (!CanMerge(later))
        return false;
    auto const other = CachedInterfaceCast<CopyLinePropertiesCommand>(later);
    // The later model replaces this one whole. Nothing is lost by that, since the masks are equal
    // and the later values would overwrite the earlier ones anyway.
    Kernel::Rollback::Assign(this, m_model, other->m_model);
    // Takes over the later canMerge as well: if A absorbs B and B has it false, a following C
    // starts a new step.
    Kernel::Rollback::Assign(this, m_options, other->m_options);
    return true;
}

void CopyLinePropertiesCommand::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "Line"_tag, m_model);
    out.SaveType("Mask"_tag, m_mask);
    BaseSetLineDescriptorCommand::Save(out);
}

bool CopyLinePropertiesCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    LoadObjectProperty(in, "Line"_tag, m_model);
    in.LoadType("Mask"_tag, m_mask);
    // ApplyToDescriptor dereferences the model, so a command without one is refused.
    return m_model && BaseSetLineDescriptorCommand::Load(in, store, version);
}

SetLineStyleCommand::SetLineStyleCommand(Kernel::Counted<LineStyle const> style, int mask,
                                         LineCommandOptions const& options, Kernel::Counted<Selection const> selection)
    : CopyLinePropertiesCommand(KeepStyleProperties(mask), options, std::move(selection))
{
    // The base constructor has run by now, so m_model already exists and can be filled in.
    m_model->SetLineStyle(std::move(style));
}

SetLineAlignmentCommand::SetLineAlignmentCommand(LineStyleDescriptor::StrokeAlignment alignment,
                                                 LineCommandOptions const& options,
                                                 Kernel::Counted<Selection const> selection)
    : CopyLinePropertiesCommand(LineProperty::Alignment, options, std::move(selection))
{
    m_model->SetAlignment(alignment);
}

SetDrawLineBehindFillCommand::SetDrawLineBehindFillCommand(bool behind, LineCommandOptions const& options,
                                                           Kernel::Counted<Selection const> selection)
    : CopyLinePropertiesCommand(LineProperty::DrawBehindFill, options, std::move(selection))
{
    m_model->SetDrawBehindFill(behind);
}

SetStrokeArrowHeadsCommand::SetStrokeArrowHeadsCommand(LineEnd end, LineStyleDescriptor::ArrowHead const& head,
                                                       LineCommandOptions const& options,
                                                       Kernel::Counted<Selection const> selection)
    : CopyLinePropertiesCommand(end == LineEnd::Front ? LineProperty::FrontArrowHead : LineProperty::BackArrowHead,
                                options, std::move(selection))
{
    // Both ends of the model get the head, and the mask decides which one is copied. With
    // LineEnd::Back, the front head of the line is left alone.
    m_model->SetFrontArrowHead(head);
    m_model->SetBackArrowHead(head);
}

SetStrokeArrowHeadAlignmentCommand::SetStrokeArrowHeadAlignmentCommand(bool withinLine,
                                                                       LineCommandOptions const& options,
                                                                       Kernel::Counted<Selection const> selection)
    : CopyLinePropertiesCommand(LineProperty::ArrowHeadAlignment, options, std::move(selection))
{
    m_model->SetArrowHeadsWithinLine(withinLine);
}

SetStrokeArrowHeadScaleCommand::SetStrokeArrowHeadScaleCommand(LineEnd end, double scale,
                                                               LineCommandOptions const& options,
                                                               Kernel::Counted<Selection const> selection)
    : CopyLinePropertiesCommand(end == LineEnd::Front ? LineProperty::FrontArrowHeadScale
                                                      : LineProperty::BackArrowHeadScale,
                                options, std::move(selection))
{
    // The triangle serves only to carry the scale. The mask names just the scale of one end, so
    // this shape does not reach the line.
    auto const head = Kernel::MakeCounted<LineStyleArrowHead>(LineStyleArrowHead::Shape::Triangle, scale);
    m_model->SetFrontArrowHead(head);
    m_model->SetBackArrowHead(head);
}

SetLineStylePressureCommand::SetLineStylePressureCommand(Kernel::Counted<Geometry::CurveDbl const> profile,
                                                         LineCommandOptions const& options,
                                                         Kernel::Counted<Selection const> selection)
    : CopyLinePropertiesCommand(LineProperty::Pressure, options, std::move(selection))
{
    m_model->SetPressureProfile(std::move(profile));
}
