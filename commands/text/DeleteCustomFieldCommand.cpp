/*
 * Deletes a custom field in two stages: the glyphs that show it are expanded into plain text, and
 * then the field leaves the document's field source. CustomFieldLocator finds the glyphs, and one
 * subcommand per selection found does the expanding. Undo runs the stages backwards, so that the
 * field exists again before its glyphs return.
 */
#include "commands/text/DeleteCustomFieldCommand.h"

#include "platform/document/DocumentController.h"
#include "platform/document/text/StoryVisitor.h"

namespace Commands {
namespace {

/// Selects, story by story, the glyphs that show one custom field.
class CustomFieldLocator : public StoryVisitor
{
public:
    explicit CustomFieldLocator(Kernel::String guid) : m_guid(std::move(guid)) {}

    std::vector<Kernel::Counted<Selection const>> const& GetSelections() const { return m_selections; }

private:
    void ReceiveStory(TextNode& node) override
    {
        auto const& story = node.GetStory();
        std::vector<Story::SelectionRange> ranges;
        for (auto const index : story.FindObjectGlyphs()) {
            auto const* const field = CachedInterfaceCast<Story::CustomFieldGlyph>(&story.GetGlyph(index));
            // Object glyphs of other types give null here and are passed over. Ranges are half
            // open: a field at index 7 becomes 7 to 8.
            if (field && field->GetCustomFieldGuid() == m_guid)
                ranges.push_back({index, index + 1});
        }
        if (!ranges.empty())
            m_selections.push_back(SelectText(&node, std::move(ranges)));
    }

    Kernel::String m_guid;
    std::vector<Kernel::Counted<Selection const>> m_selections;
};

} // namespace

Kernel::Counted<DocumentCommand> DeleteCustomFieldCommand::Clone() const
{
    // The GUID is enough, since Do reads the name and value afresh.
    return Kernel::MakeCounted<DeleteCustomFieldCommand>(m_field.guid);
}

void DeleteCustomFieldCommand::PostLoad(Kernel::NonCounted<DocumentController> controller)
{
    DocumentCommand::PostLoad(controller);
    m_expansions.PostLoad(controller);
}

void DeleteCustomFieldCommand::Do()
{
    SetDirection(Direction::Do);
    auto const controller = GetDocumentController();
    CustomFieldLocator locator(m_field.guid);
    // The search ends before the first expansion, because expanding a glyph changes the text that
    // the stored indexes point into.
    locator.VisitStories(*controller->GetDocument(), RegisteredKind::TextWithObjects);
    // Drops the expansions of an earlier run.
    m_expansions.clear();
    for (auto const& selection : locator.GetSelections())
        m_expansions.Run(Kernel::MakeCounted<ExpandFieldGlyphCommand>(selection), *this);

    auto const& source = controller->GetDocument()->GetCustomFieldSource();
    // Has to be read before the deletion; Undo needs both to add the field again.
    m_field.name = source.GetFieldName(m_field.guid);
    m_field.value = source.GetFieldValue(m_field.guid);
    m_field.tookEffect.Set(m_field.DeleteFrom(*controller));
}

void DeleteCustomFieldCommand::Undo()
{
    SetDirection(Direction::Undo);
    // A field that was not deleted must not be added a second time.
    if (m_field.tookEffect)
        m_field.AddTo(*GetDocumentController());
    m_expansions.Undo();
}

void DeleteCustomFieldCommand::Redo()
{
    SetDirection(Direction::Redo);
    m_expansions.Redo();
    m_field.DeleteFrom(*GetDocumentController());
}

void DeleteCustomFieldCommand::Notify(Kernel::NotificationList& notifications)
{
    Append<AvailableFieldsChangedNotification>(notifications, GetDocumentController(), false);
    m_expansions.Notify(notifications);
}

void DeleteCustomFieldCommand::Save(Kernel::OutSerialiser& out) const
{
    DocumentCommand::Save(out);
    m_field.Save(out);
    m_expansions.Save(out, "expc"_tag);
}

bool DeleteCustomFieldCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    m_field.Load(in);
    m_expansions.Load(in, "expc"_tag);
    return DocumentCommand::Load(in, store, version);
}

} // namespace Commands
