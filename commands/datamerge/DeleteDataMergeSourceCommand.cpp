#include "commands/datamerge/DeleteDataMergeSourceCommand.h"

#include "platform/document/DocumentController.h"
#include "platform/document/DocumentNode.h"

#include <algorithm>
#include <utility>

namespace Commands {

void DeleteDataMergeSourceCommand::Do()
{
    SetDirection(Direction::Do);
    m_index = NotRemoved;
    auto const& sources = GetSources();
    auto const found = std::find(sources.begin(), sources.end(), m_source);
    if (found == sources.end())
        return;
    constexpr bool shown = false;
    RunPreviewCommand(
        Kernel::MakeCounted<SetDataMergePreviewCommand>(m_source, shown, SetDataMergePreviewCommand::KeepRow));
    m_index = static_cast<int>(found - sources.begin());
    GetDocument().RemoveDataMergeSource(static_cast<std::size_t>(m_index));
}

void DeleteDataMergeSourceCommand::Undo()
{
    SetDirection(Direction::Undo);
    if (!WasRemoved())
        return;
    // Back in front of the source that took its place, or last; a list holds a source once.
    auto const& sources = GetSources();
    if (std::ranges::find(sources, m_source) == sources.end()) {
        auto const follower = m_index < std::ssize(sources) ? sources[m_index] : nullptr;
        GetDocument().InsertDataMergeSource(
            static_cast<std::size_t>(std::ranges::find(sources, follower) - sources.begin()), m_source);
    }
    m_previewCommand.Undo();
}

void DeleteDataMergeSourceCommand::Redo()
{
    SetDirection(Direction::Redo);
    if (!WasRemoved())
        return;
    m_previewCommand.Redo();
    auto const& sources = GetSources();
    for (auto found = std::ranges::find(sources, m_source); found != sources.end();
         found = std::ranges::find(sources, m_source))
        GetDocument().RemoveDataMergeSource(static_cast<std::size_t>(found - sources.begin()));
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

DocumentNode& DeleteDataMergeSourceCommand::GetDocument() const
{
    return *GetDocumentController()->GetDocument();
}

std::vector<Kernel::Counted<DataMergeSource>> const& DeleteDataMergeSourceCommand::GetSources() const
{
    return std::as_const(GetDocument()).GetDataMergeSettings();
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
