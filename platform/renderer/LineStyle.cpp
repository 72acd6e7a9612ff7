#include "platform/renderer/LineStyle.h"

#include "platform/kernel/Properties.h"

namespace Renderer {
namespace {

constexpr Kernel::EnumSerialiser<LineStyle::Kind> Kinds{"LnKd"_tag, LineStyle::Kind::None, LineStyle::Kind::Solid};

} // namespace

CORVANE_REGISTER_VALUE(LineStyle, "@LnS"_tag);
CORVANE_REGISTER_VALUE(LineStyleDescriptor, "@LnD"_tag);

void LineStyle::Save(Kernel::OutSerialiser& out) const
{
    out.SaveEnum("Kind"_tag, m_kind, Kinds);
    out.SaveType("Wght"_tag, m_weight);
}

bool LineStyle::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    in.LoadEnum("Kind"_tag, m_kind, Kinds);
    in.LoadType("Wght"_tag, m_weight);
    return true;
}

void LineStyleDescriptor::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "Styl"_tag, m_style);
}

bool LineStyleDescriptor::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    LoadObjectProperty(in, "Styl"_tag, m_style);
    return true;
}

} // namespace Renderer
