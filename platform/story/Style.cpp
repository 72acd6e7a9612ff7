/*
 * Saves, loads and edits named text styles and the sheet that holds them. A sheet is written as an
 * array in the ascending order of its map, and loading insists on that order. Edits of a sheet go
 * through Rollback, while loading fills the map directly.
 */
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
    auto const found = m_styles.find(name);
    return found != m_styles.end() ? found->second : nullptr;
}

Kernel::Counted<Style const> StyleSheet::SetStyle(Kernel::Counted<Style const> const& style)
{
    // The old style leaves the map first, so that the new one goes in under a name that is free.
    auto displaced = DeleteStyle(style->GetName());
    Kernel::Rollback::TryEmplace(this, m_styles, style->GetName(), style);
    return displaced;
}

Kernel::Counted<Style const> StyleSheet::DeleteStyle(Kernel::String const& name)
{
    // Held across the erasure, both to be returned and because the name may be a reference into
    // this very style.
    auto style = GetStyle(name);
    Kernel::Rollback::EraseKey(this, m_styles, name);
    return style;
}

void StyleSheet::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectArrayProperty(out, "Stys"_tag, std::vector<Kernel::Counted<Style const>>(begin(), end()));
}

bool StyleSheet::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    std::vector<Kernel::Counted<Style const>> styles;
    LoadObjectArrayProperty(in, "Stys"_tag, styles);
    // Null entries must go first, as the comparison below reads a name through each pointer.
    std::erase(styles, nullptr);
    // Names must strictly ascend: "A", "C", "B" fails at the second pair, and so does "A", "B",
    // "B".
    if (std::ranges::adjacent_find(styles, std::greater_equal(), &Style::GetName) != styles.end())
        return false;
    // Each name is greater than the one before, so the end is the right hint.
    for (auto& style : styles)
        m_styles.emplace_hint(m_styles.end(), style->GetName(), std::move(style));
    return true;
}

} // namespace Story
