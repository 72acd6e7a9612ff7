#include "platform/stock/SetLocalisableStringCommand.h"

#include "platform/document/DocumentController.h"
#include "platform/document/notifications/TextNotifications.h"
#include "platform/kernel/Properties.h"

CORVANE_REGISTER(SetLocalisableStringCommand, "@SLS"_tag);

SetLocalisableStringCommand::SetLocalisableStringCommand(Kernel::Counted<Story::Language const> language,
                                                         Kernel::String key, Story::GlyphString newText,
                                                         Story::GlyphString oldText)
    : SwapValueCommand(std::move(newText)), m_language(std::move(language)), m_key(std::move(key))
{
    m_oldValue = std::move(oldText);
}

Story::GlyphString SetLocalisableStringCommand::GetValue() const
{
    return GetDocumentController()->GetDocument()->GetLocalisableStrings().GetString(m_language, m_key);
}

void SetLocalisableStringCommand::SetValue(Story::GlyphString const& text)
{
    GetDocumentController()->GetDocument()->GetLocalisableStrings().SetString(m_language, m_key, text);
}

void SetLocalisableStringCommand::Notify(Kernel::NotificationList& notifications)
{
    Append<LocalisableStringsChangedNotification>(notifications, GetDocumentController(), IsPreview());
}

void SetLocalisableStringCommand::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Lang"_tag, Story::Language::GetIdentifier(m_language));
    out.SaveType("Key "_tag, m_key);
    SaveValues(out, "NewT"_tag, "OldT"_tag);
    DocumentCommand::Save(out);
}

bool SetLocalisableStringCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    if (Kernel::String identifier; in.LoadType("Lang"_tag, identifier))
        m_language = Story::Language::Make(identifier);
    in.LoadType("Key "_tag, m_key);
    LoadValues(in, "NewT"_tag, "OldT"_tag);
    return DocumentCommand::Load(in, store, version);
}
