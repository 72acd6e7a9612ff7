/*
 * Deletes a source in two steps, hiding its preview and then taking it out of the document, and
 * Undo reverses them in the opposite order. m_index serves both as the place to restore and as the
 * sign that Do removed something. Undo and Redo look the source up again by identity, so a list
 * that has changed meanwhile neither gains it twice nor loses another source.
 */
#include "commands/datamerge/DeleteDataMergeSourceCommand.h"

#include <utility>

namespace Commands {

void DeleteDataMergeSourceCommand::Do()
{
    SetDirection(Direction::Do);
    // Reset first, so that a Do that finds no source leaves Undo and Redo with nothing to do.
    m_index = NotRemoved;
    auto const at = Find(m_source);
    if (!at)
        return;
    constexpr bool shown = false;
    // Runs while the source is still in the document. The position found above is used afterwards,
    // so this sub-command must leave the order of the sources alone.
    RunPreviewCommand(
        Kernel::MakeCounted<SetDataMergePreviewCommand>(m_source, shown, SetDataMergePreviewCommand::KeepRow));
    m_index = static_cast<int>(*at);
    GetDocument().RemoveDataMergeSource(*at);
}

void DeleteDataMergeSourceCommand::Undo()
{
    SetDirection(Direction::Undo);
    if (!WasRemoved())
        return;
    // Back in front of the source that now stands at its old place, or at the end; never twice.
    if (!Find(m_source)) {
        // With a noted index of 3 and only 2 sources left, the source goes in at 2, the end.
        auto const count = std::as_const(GetDocument()).GetDataMergeSettings().size();
        GetDocument().InsertDataMergeSource(std::min(static_cast<std::size_t>(m_index), count), m_source);
    }
    m_previewCommand.Undo();
}

void DeleteDataMergeSourceCommand::Redo()
{
    SetDirection(Direction::Redo);
    if (!WasRemoved())
        return;
    m_previewCommand.Redo();
    // The noted index may be out of date: if another source now stands in front, the one at 1 has
    // moved to 2.
    if (auto const at = Find(m_source))
        GetDocument().RemoveDataMergeSource(*at);
}

void DeleteDataMergeSourceCommand::Notify(Kernel::NotificationList& notifications)
{
    if (GetDirection() == Direction::Teardown)
        return;
    constexpr bool fieldAdded = false;
    Append<AvailableFieldsChangedNotification>(notifications, GetDocumentController(), fieldAdded);
    // Names no source, which marks the list of sources as what changed.
    Append<DataMergeOptionsChangedNotification>(notifications, GetDocumentController(), IsPreview(), nullptr);
    m_previewCommand.Notify(notifications);
}

DocumentNode& DeleteDataMergeSourceCommand::GetDocument() const
{
    return *GetDocumentController()->GetDocument();
}

std::optional<std::size_t> DeleteDataMergeSourceCommand::Find(DataMergeSource const* source) const
{
    return std::as_const(GetDocument()).FindDataMergeSource(source);
}

void DeleteDataMergeSourceCommand::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "news"_tag, m_source);
    // Stored even when it is -1, so a loaded command that removed nothing still does nothing.
    out.SaveType("olin"_tag, m_index);
    m_previewCommand.SaveSingle(out, "prcm"_tag);
    DocumentCommand::Save(out);
}

bool DeleteDataMergeSourceCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store,
                                        unsigned short version)
{
    LoadObjectProperty(in, "news"_tag, m_source);
    in.LoadType("olin"_tag, m_index);
    m_previewCommand.LoadSingle(in, "prcm"_tag);
    return DocumentCommand::Load(in, store, version);
}

} // namespace Commands
