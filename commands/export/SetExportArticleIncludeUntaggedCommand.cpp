#include "commands/export/SetExportArticleIncludeUntaggedCommand.h"

#include "platform/kernel/Properties.h"

namespace Commands {

Kernel::LocalisedString SetExportArticleIncludeUntaggedCommand::GetDescription() const
{
    return ArticleCommandDescription(m_include ? "Include in Reading Order" : "Exclude from Reading Order");
}

void SetExportArticleIncludeUntaggedCommand::Undo()
{
    m_leftToUndo = m_oldIncludes.size();
    SelectionCommand::Undo();
}

void SetExportArticleIncludeUntaggedCommand::ReceiveInterface(Kernel::NonCounted<ExportTaggingInterface> tagging)
{
    switch (GetDirection()) {
    case Direction::Do:
        m_oldInclude = tagging->IsIncludeUntagged();
        m_oldIncludes.push_back(m_oldInclude);
        [[fallthrough]];
    case Direction::Redo:
        tagging->SetIncludeUntagged(m_include);
        break;
    case Direction::Undo:
        tagging->SetIncludeUntagged(m_leftToUndo > 0 ? m_oldIncludes[--m_leftToUndo] : m_oldInclude);
        break;
    case Direction::Teardown:
        break;
    }
    if (auto const controller = GetDocumentController()) // gone when the document is being closed
        controller->UpdateExportArticles();
}

void SetExportArticleIncludeUntaggedCommand::Notify(Kernel::NotificationList& notifications)
{
    Append<ExportArticlesChangedNotification>(notifications, GetDocumentController());
}

void SetExportArticleIncludeUntaggedCommand::Save(Kernel::OutSerialiser& out) const
{
    SelectionCommandProxyStateManager::Save(out);
    out.SaveType("incl"_tag, m_include);
    out.SaveType("oinc"_tag, m_oldInclude);
    out.SaveTypes("oins"_tag, m_oldIncludes);
}

bool SetExportArticleIncludeUntaggedCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store,
                                                  unsigned short version)
{
    in.LoadType("incl"_tag, m_include);
    in.LoadType("oinc"_tag, m_oldInclude);
    in.LoadTypes("oins"_tag, m_oldIncludes);
    return SelectionCommandProxyStateManager::Load(in, store, version);
}

} // namespace Commands
