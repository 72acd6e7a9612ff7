#include "commands/datamerge/DeleteDataMergeSourceCommand.h"

#include "commands/datamerge/ListEntry.h"

namespace Commands {

void DeleteDataMergeSourceCommand::Do()
{
    SetDirection(Direction::Do);
    m_index = NotRemoved;
    auto& sources = GetSources();
    auto const found = std::find(sources.begin(), sources.end(), m_source);
    if (found == sources.end())
        return;
    constexpr bool shown = false;
    RunPreviewCommand(
        Kernel::MakeCounted<SetDataMergePreviewCommand>(m_source, shown, SetDataMergePreviewCommand::KeepRow));
    m_index = static_cast<int>(found - sources.begin());
    sources.erase(found);
}

void DeleteDataMergeSourceCommand::Undo()
{
    SetDirection(Direction::Undo);
    if (!WasRemoved())
        return;
    auto& sources = GetSources();
    ListEntry<DataMergeSource> const entry{m_source, m_index < std::ssize(sources) ? sources[m_index] : nullptr};
    entry.InsertInto(sources);
    m_previewCommand.Undo();
}

void DeleteDataMergeSourceCommand::Redo()
{
    SetDirection(Direction::Redo);
    if (!WasRemoved())
        return;
    m_previewCommand.Redo();
    std::erase(GetSources(), m_source);
}

void DeleteDataMergeSourceCommand::Notify(Kernel::NotificationList& notifications)
{
    if (GetDirection() == Direction::Teardown)
        return;
    constexpr bool fieldAdded = false;
    Append<AvailableFieldsChangedNotification>(notifications, GetDocumentController(), fieldAdded);
    Append<DataMergeOptionsChangedNotification>(notifications, GetDocumentController(), IsPreview(), nullptr);
    m_previewCommand.Notify(notifications);
}

std::vector<Kernel::Counted<DataMergeSource>>& DeleteDataMergeSourceCommand::GetSources() const
{
    return GetDocumentController()->GetDocument()->GetDataMergeSettings();
}

void DeleteDataMergeSourceCommand::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "news"_tag, m_source);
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
