/*
 * Rewrites a line descriptor so that its weight is measured in the other way, with or without the
 * object's scale. The base class handles the command itself, and ApplyToDescriptor edits one
 * descriptor on a clone of its style.
 */
#include "commands/settings/SetScaleLineStyleCommand.h"

#include "platform/kernel/Properties.h"

#include <cmath>

namespace Commands {

Kernel::Counted<DocumentCommand> SetScaleLineStyleCommand::Clone() const
{
    return Kernel::MakeCounted<SetScaleLineStyleCommand>(m_scaleWithObject, m_options);
}

void SetScaleLineStyleCommand::ApplyToDescriptor(Kernel::Counted<Renderer::LineStyleDescriptor> descriptor,
                                                 double scale)
{
    auto const style = descriptor->CloneLineStyle();
    // At scale 2, a weight of 6 is stored as 3 when scaling is switched on, and 3 becomes 6 again
    // when it is switched off. A descriptor that already has the wanted flag keeps its weight, so
    // a second run does not halve it again. A scale of zero or infinity would spoil the weight, so
    // then only the flag changes.
    if (descriptor->GetScaleWithObject() != m_scaleWithObject && scale != 0 && std::isfinite(scale))
        style->SetWeight(m_scaleWithObject ? style->GetWeight() / scale : style->GetWeight() * scale);
    descriptor->SetLineStyle(ConsolidateObject(style));
    descriptor->SetScaleWithObject(m_scaleWithObject);
}

void SetScaleLineStyleCommand::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Scal"_tag, m_scaleWithObject);
    BaseSetLineDescriptorCommand::Save(out);
}

bool SetScaleLineStyleCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    in.LoadType("Scal"_tag, m_scaleWithObject);
    return BaseSetLineDescriptorCommand::Load(in, store, version);
}

} // namespace Commands
