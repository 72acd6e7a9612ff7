/*
 * Handles the language of an index as an identifier string. GetValue turns the index's language
 * into its identifier and SetValue makes a language from an identifier, so the base class deals
 * with plain strings only.
 */
#pragma once

#include "commands/index/IndexSettingCommand.h"

namespace Commands {

/// Sets the language of the index.
class CORVANE_API SetIndexLanguageCommand : public IndexSettingCommand<Kernel::String>
{
    CORVANE_SERIALISABLE(SetIndexLanguageCommand)

    explicit SetIndexLanguageCommand(Kernel::String identifier) : IndexSettingCommand(std::move(identifier)) {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Set Index Language"); }
    Kernel::Counted<DocumentCommand> Clone() const override
    {
        return Kernel::MakeCounted<SetIndexLanguageCommand>(m_newValue);
    }

private:
    SetIndexLanguageCommand() = default;

    // Uses the result of GetIndex unchecked, as SetValue does, so both need an index to be there.
    Kernel::String GetValue() const override { return Story::Language::GetIdentifier(GetIndex()->GetIndexLanguage()); }
    void SetValue(Kernel::String const& identifier) override
    {
        GetIndex()->SetIndexLangauge(Story::Language::Make(identifier));
    }
};

} // namespace Commands
