/*
 * Plan settles the number, Apply opens a gap there and fills it, and Revert closes it.
 */
#include "commands/export/AddExportArticleCommand.h"

#include "commands/export/ExportTaggingHelpers.h"

namespace Commands {

using Helpers = ExportTaggingHelpers;

void AddExportArticleCommand::Plan(DocumentController& controller)
{
    if (m_index < 0)
        m_index = Helpers::Offset(Helpers::GetHighestArticleNumber(controller), 1);
    // Makes the next Apply create a new article; an Apply without a Plan before it reuses the old
    // one.
    m_article = nullptr;
}

void AddExportArticleCommand::Apply(DocumentController& controller)
{
    if (m_index < 0)
        return;
    // Makes room first: for index 2, articles 2 and 3 become 3 and 4.
    Helpers::RenumberArticles(controller, m_index, 1);
    if (!m_article)
        m_article = Kernel::MakeCounted<ExportArticle>();
    controller.GetDocument()->SetArticle(m_index, m_article);
}

void AddExportArticleCommand::Revert(DocumentController& controller)
{
    if (m_index < 0)
        return;
    // The number is cleared before the later articles move back onto it.
    controller.GetDocument()->SetArticle(m_index, nullptr);
    Helpers::RenumberArticles(controller, m_index, -1);
}

void AddExportArticleCommand::Notify(Kernel::NotificationList& notifications)
{
    auto const notification = Kernel::MakeCounted<ExportArticlesChangedNotification>(GetDocumentController());
    if (GetDirection() == Direction::Do && m_article)
        notification->SetAddedArticle(Kernel::MakeCounted<ExportArticleCollector>(m_article));
    notifications.push_back(notification);
}

} // namespace Commands
