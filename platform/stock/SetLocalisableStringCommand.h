#pragma once

#include "framework/SwapValueCommand.h"
#include "platform/document/text/LocalisableStringManager.h"

/// Sets one of the texts that the document puts into generated text.
class CORVANE_API SetLocalisableStringCommand : public SwapValueCommand<Story::GlyphString>
{
    CORVANE_SERIALISABLE(SetLocalisableStringCommand)

    /// The old text stands only until Do reads the real one.
    SetLocalisableStringCommand(Kernel::Counted<Story::Language const> language, Kernel::String key,
                                Story::GlyphString newText, Story::GlyphString oldText);

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Set Localised Text"); }
    void Notify(Kernel::NotificationList& notifications) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    SetLocalisableStringCommand() = default;

    Story::GlyphString GetValue() const override;
    void SetValue(Story::GlyphString const& text) override;

    Kernel::Counted<Story::Language const> m_language;
    Kernel::String m_key;
};
