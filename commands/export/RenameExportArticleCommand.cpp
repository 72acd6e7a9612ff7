#include "commands/export/RenameExportArticleCommand.h"

#include "platform/kernel/Properties.h"

namespace Commands {

void RenameExportArticleCommand::Notify(Kernel::NotificationList& notifications)
{
    Append<ExportArticlesChangedNotification>(notifications, GetDocumentController(), GetDirection() == Direction::Do);
}

bool RenameExportArticleCommand::Merge(Kernel::Counted<Command const> later)
{
    auto const other = CachedInterfaceCast<RenameExportArticleCommand>(later);
    if (!other || !m_article || !m_article->Matches(other->m_article))
        return false;
    TakeNewValueOf(*other);
    return true;
}

void RenameExportArticleCommand::Save(Kernel::OutSerialiser& out) const
{
    DocumentCommand::Save(out);
    out.SaveType("name"_tag, m_newValue);
    out.SaveType("onam"_tag, m_oldValue);
    SaveObjectProperty(out, "arti"_tag, m_article);
}

bool RenameExportArticleCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    in.LoadType("name"_tag, m_newValue);
    in.LoadType("onam"_tag, m_oldValue);
    LoadObjectProperty(in, "arti"_tag, m_article);
    return DocumentCommand::Load(in, store, version);
}

} // namespace Commands
