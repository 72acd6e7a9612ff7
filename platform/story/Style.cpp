#include "platform/story/Style.h"

#include "platform/kernel/Properties.h"
#include "platform/kernel/Rollback.h"

namespace Story {
namespace {

constexpr Kernel::EnumSerialiser<Style::Type> TypeSerialiser{"StTy"_tag, Style::Type::Paragraph, Style::Type::Toc};

} // namespace

CORVANE_REGISTER_VALUE(Style, "@Sty"_tag);
CORVANE_REGISTER_VALUE(TocEntryStyle, "@TES"_tag);
CORVANE_REGISTER(StyleSheet, "@StS"_tag);

void Style::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Name"_tag, m_name);
    out.SaveEnum("Type"_tag, m_type, TypeSerialiser);
    SaveObjectProperty(out, "Dlta"_tag, m_delta);
}

bool Style::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    in.LoadType("Name"_tag, m_name);
    in.LoadEnum("Type"_tag, m_type, TypeSerialiser);
    LoadObjectProperty(in, "Dlta"_tag, m_delta);
    return true;
}

void TocEntryStyle::Save(Kernel::OutSerialiser& out) const
{
    Style::Save(out);
    out.SaveType("TocS"_tag, m_tocStyleName);
}

bool TocEntryStyle::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    in.LoadType("TocS"_tag, m_tocStyleName);
    return Style::Load(in, store, version);
}

Kernel::Counted<Style const> StyleSheet::GetStyle(Kernel::String const& name) const
{
    auto const found = std::ranges::lower_bound(m_styles, name, {}, &Style::GetName);
    return found != m_styles.end() && (*found)->GetName() == name ? *found : nullptr;
}

Kernel::Counted<Style const> StyleSheet::SetStyle(Kernel::Counted<Style const> const& style)
{
    auto displaced = DeleteStyle(style->GetName());
    Kernel::Rollback::Keep(this, m_styles);
    m_styles.insert(std::ranges::lower_bound(m_styles, style->GetName(), {}, &Style::GetName), style);
    return displaced;
}

Kernel::Counted<Style const> StyleSheet::DeleteStyle(Kernel::String const& name)
{
    auto style = GetStyle(name);
    if (style) {
        Kernel::Rollback::Keep(this, m_styles);
        std::erase(m_styles, style);
    }
    return style;
}

void StyleSheet::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectArrayProperty(out, "Stys"_tag, m_styles);
}

bool StyleSheet::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    LoadObjectArrayProperty(in, "Stys"_tag, m_styles);
    std::erase(m_styles, nullptr);
    return std::ranges::adjacent_find(m_styles, std::greater_equal(), &Style::GetName) == m_styles.end();
}

} // namespace Story
