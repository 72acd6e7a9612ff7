/*
 * Turns selected text into a custom field, with a glyph that refers to the field in place of the
 * text. The static functions judge a selection and suggest a name and value; the command carries
 * the chosen ones in m_field. Do and Redo add the field before the base class calls for the text
 * to be replaced, and Undo works the other way round. What tookEffect noted in Do decides whether
 * Undo deletes the field.
 */
#include "commands/text/CreateCustomFieldFromTextCommand.h"

#include "platform/document/DocumentController.h"
#include "platform/story/Unicode.h"

namespace Commands {

CreateCustomFieldFromTextCommand::CreateCustomFieldFromTextCommand(Kernel::String guid, Kernel::String name,
                                                                   Kernel::String value)
    : m_field{std::move(guid), std::move(name), std::move(value)}
{
    SetSelectNewText(SelectNewText::Yes);
}

bool CreateCustomFieldFromTextCommand::CanCreateCustomFieldFromSelection(
    Kernel::Counted<Selection const> const& selection)
{
    auto const text = MakeFirstStorySelection(selection);
    if (!text || text.GetRangeCount() > 1 || !text.CollectIf(Story::IsHardBreak).empty() ||
        !text.CollectIf(Story::IsFillerTextGlyph).empty())
        return false;
    Kernel::String name;
    Kernel::String value;
    GetSuggestedNameAndValue(selection, name, value);
    return !value.empty();
}

void CreateCustomFieldFromTextCommand::GetSuggestedNameAndValue(Kernel::Counted<Selection const> const& selection,
                                                                Kernel::String& name, Kernel::String& value)
{
    auto const text = MakeFirstStorySelection(selection);
    if (!text)
        return;
    auto const& range = text.GetRanges().front();
    auto const composed =
        selection->GetFirstOfType<TextNode>()->MakeComposedStory(Story::CompositionEndConditions(range));
    // Trimming comes first, or a leading space would make the name empty.
    value = Story::Trim(composed->GetString(range));
    // "Ann Lee" gives the name "Ann". Without a space the whole value is the name.
    name = value.substr(0, value.find(' '));
}

Kernel::Counted<DocumentCommand> CreateCustomFieldFromTextCommand::Clone() const
{
    // The copy has not run, so tookEffect is not handed on.
    return Kernel::MakeCounted<CreateCustomFieldFromTextCommand>(m_field.guid, m_field.name, m_field.value);
}

Story::StoryRanges CreateCustomFieldFromTextCommand::ReplaceText(Story::Story& story, Story::StoryRanges const& ranges)
{
    // A bare insertion point has no text to replace, so no glyph goes in.
    if (ranges.size() == 1 && ranges.front().empty())
        return ranges;
    // The glyph holds the GUID alone; the name and value stay in the document's field source.
    Story::GlyphString const field(Kernel::MakeCounted<Story::CustomFieldGlyph>(m_field.guid));
    return {story.ReplaceText(ranges.GetMaxRange(), field)};
}

void CreateCustomFieldFromTextCommand::Do()
{
    // False when the GUID was in use already; Undo then leaves that field in place.
    m_field.tookEffect.Set(m_field.AddTo(*GetDocumentController()));
    BaseReplaceTextCommand::Do();
}

void CreateCustomFieldFromTextCommand::Undo()
{
    // The text goes first, while the field still says how much of art text needs redrawing.
    BaseReplaceTextCommand::Undo();
    if (m_field.tookEffect)
        m_field.DeleteFrom(*GetDocumentController());
}

void CreateCustomFieldFromTextCommand::Redo()
{
    // The result is not stored, as the outcome noted by Do still holds.
    m_field.AddTo(*GetDocumentController());
    BaseReplaceTextCommand::Redo();
}

void CreateCustomFieldFromTextCommand::Notify(Kernel::NotificationList& notifications)
{
    BaseReplaceTextCommand::Notify(notifications);
    Append<AvailableFieldsChangedNotification>(notifications, GetDocumentController(), true);
}

void CreateCustomFieldFromTextCommand::Save(Kernel::OutSerialiser& out) const
{
    BaseReplaceTextCommand::Save(out);
    m_field.Save(out);
}

bool CreateCustomFieldFromTextCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store,
                                            unsigned short version)
{
    m_field.Load(in);
    return BaseReplaceTextCommand::Load(in, store, version);
}

} // namespace Commands
