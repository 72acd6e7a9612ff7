#include "platform/stock/SetCustomFieldValueCommand.h"

#include "platform/document/DocumentController.h"
#include "platform/document/notifications/Notifications.h"
#include "platform/document/text/StoryVisitor.h"
#include "platform/kernel/Properties.h"

CORVANE_REGISTER(SetCustomFieldValueCommand, "@SFV"_tag);

namespace {

/// The areas of the text that shows the field, which alone a new value changes.
void AddTextAreas(DocumentNode& document, Kernel::String const& guid, SpreadRects& rects)
{
    for (auto const& node : StoryVisitor::FindStories(document, RegisteredKind::TextWithObjects)) {
        auto const& story = node->GetStory();
        bool const shows = std::ranges::any_of(story.FindObjectGlyphs(), [&](std::size_t index) {
            auto const* const field = CachedInterfaceCast<Story::CustomFieldGlyph>(&story.GetGlyph(index));
            return field && field->GetCustomFieldGuid() == guid;
        });
        if (shows)
            node->GetStoryInvalidationBox(rects);
    }
}

} // namespace

Kernel::String SetCustomFieldValueCommand::GetValue() const
{
    return GetDocumentController()->GetDocument()->GetCustomFieldSource().GetFieldValue(m_guid);
}

void SetCustomFieldValueCommand::SetValue(Kernel::String const& value)
{
    auto const document = GetDocumentController()->GetDocument();
    m_rects.clear();
    AddTextAreas(*document, m_guid, m_rects);
    document->GetCustomFieldSource().SetFieldValue(m_guid, value);
    AddTextAreas(*document, m_guid, m_rects);
}

void SetCustomFieldValueCommand::Notify(Kernel::NotificationList& notifications)
{
    Append<AvailableFieldsChangedNotification>(notifications, GetDocumentController(), false);
    Append<InvalidateDocumentNotification>(notifications, GetDocumentController(), m_rects, nullptr, IsPreview());
}

void SetCustomFieldValueCommand::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("GUID"_tag, m_guid);
    SaveValues(out, "NewV"_tag, "OldV"_tag);
    DocumentCommand::Save(out);
}

bool SetCustomFieldValueCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    in.LoadType("GUID"_tag, m_guid);
    LoadValues(in, "NewV"_tag, "OldV"_tag);
    return DocumentCommand::Load(in, store, version);
}
