/*
 * Adds to the boolean setting command a choice of which switch of the index it acts on. The choice
 * travels with the value through cloning, saving and loading, and the private overrides turn it
 * into the matching accessors.
 */
#pragma once

#include "commands/index/IndexSettingCommand.h"

namespace Commands {

/// Switches one of the index's options on or off.
class CORVANE_API SetIndexOptionCommand : public IndexSettingCommand<bool>
{
    CORVANE_SERIALISABLE(SetIndexOptionCommand)

    /// Any other value changes nothing.
    enum class Option : std::int32_t
    {
        // The numbers go into the stream and are positions in the accessor table, so they must
        // keep their meaning.
        IncludeSectionHeadings = 0,
        GroupPageRanges = 1,
        ExpandCrossReferences = 2,
    };

    SetIndexOptionCommand(Option option, bool value) : IndexSettingCommand(value), m_option(option) {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Set Index Option"); }
    Kernel::Counted<DocumentCommand> Clone() const override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    SetIndexOptionCommand() = default;

    bool HasTarget() const override;
    bool GetValue() const override;
    void SetValue(bool const& value) override;

    Option m_option = Option::IncludeSectionHeadings;
};

} // namespace Commands
