#include "platform/stock/TextStyleCommand.h"

#include "platform/document/DocumentController.h"
#include "platform/document/notifications/TextNotifications.h"
#include "platform/kernel/Properties.h"

CORVANE_REGISTER(TextStyleCommand, "@TSC"_tag);

Kernel::Counted<TextStyleCommand> TextStyleCommand::MakeDeleteStyle(Kernel::String name)
{
    return Kernel::MakeCounted<TextStyleCommand>(std::move(name));
}

Kernel::Counted<TextStyleCommand> TextStyleCommand::MakeSetStyle(Kernel::String name,
                                                                 Kernel::Counted<Story::Style const> style)
{
    return Kernel::MakeCounted<TextStyleCommand>(std::move(name), std::move(style));
}

Kernel::LocalisedString TextStyleCommand::GetDescription() const
{
    return CommandDescription(m_style ? "Set Text Style" : "Delete Text Style");
}

void TextStyleCommand::Apply(Direction direction)
{
    SetDirection(direction);
    auto& sheet = GetDocumentController()->GetTextStyleSheet();
    m_displaced = {sheet.DeleteStyle(m_name)};
    if (m_style)
        m_displaced.push_back(sheet.SetStyle(m_style));
    std::erase(m_displaced, nullptr);
}

void TextStyleCommand::Undo()
{
    SetDirection(Direction::Undo);
    auto& sheet = GetDocumentController()->GetTextStyleSheet();
    if (m_style)
        sheet.DeleteStyle(m_style->GetName());
    for (auto const& style : m_displaced)
        sheet.SetStyle(style);
}

void TextStyleCommand::Notify(Kernel::NotificationList& notifications)
{
    Append<TextStylesChangedNotification>(notifications, GetDocumentController(), IsPreview());
}

void TextStyleCommand::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Name"_tag, m_name);
    SaveObjectProperty(out, "Styl"_tag, m_style);
    SaveObjectArrayProperty(out, "Disp"_tag, m_displaced);
    DocumentCommand::Save(out);
}

bool TextStyleCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    in.LoadType("Name"_tag, m_name);
    LoadObjectProperty(in, "Styl"_tag, m_style);
    LoadObjectArrayProperty(in, "Disp"_tag, m_displaced);
    std::erase(m_displaced, nullptr);
    return DocumentCommand::Load(in, store, version);
}
