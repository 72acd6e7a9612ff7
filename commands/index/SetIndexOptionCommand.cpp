/*
 * Reads and writes one of three switches of an index through a table of getters and setters,
 * picked by the option's value. HasTarget bounds that value, while GetValue and SetValue index the
 * table without a check of their own and so rely on HasTarget having held.
 */
#include "commands/index/SetIndexOptionCommand.h"

namespace Commands {
namespace {

struct Accessors
{
    bool (Story::Index::*get)() const;
    void (Story::Index::*set)(bool);
};

/// By the value of the option.
constexpr std::array<Accessors, 3> Options{{
    {&Story::Index::ShouldIncludeSectionHeadings, &Story::Index::SetShouldIncludeSectionHeadings},
    {&Story::Index::ShouldGroupPageRanges, &Story::Index::SetShouldGroupPageRanges},
    {&Story::Index::ShouldExpandCrossReferences, &Story::Index::SetShouldExpandCrossReferences},
}};

} // namespace

Kernel::Counted<DocumentCommand> SetIndexOptionCommand::Clone() const
{
    return Kernel::MakeCounted<SetIndexOptionCommand>(m_option, m_newValue);
}

bool SetIndexOptionCommand::HasTarget() const
{
    // An option of -1 becomes a huge number in the cast, so this comparison refuses negative
    // values as well as 3 and above.
    return IndexSettingCommand::HasTarget() && static_cast<std::size_t>(m_option) < Options.size();
}

bool SetIndexOptionCommand::GetValue() const
{
    return (GetIndex()->*Options[static_cast<std::size_t>(m_option)].get)();
}

void SetIndexOptionCommand::SetValue(bool const& value)
{
    (GetIndex()->*Options[static_cast<std::size_t>(m_option)].set)(value);
}

void SetIndexOptionCommand::Save(Kernel::OutSerialiser& out) const
{
    IndexSettingCommand::Save(out);
    // Written as a plain number, so an option outside the enum also survives saving and loading,
    // and is still refused by HasTarget.
    out.SaveType("Optn"_tag, static_cast<std::int32_t>(m_option));
}

bool SetIndexOptionCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    // Without the field the option keeps its default, IncludeSectionHeadings.
    if (std::int32_t option = 0; in.LoadType("Optn"_tag, option))
        m_option = static_cast<Option>(option);
    return IndexSettingCommand::Load(in, store, version);
}

} // namespace Commands
