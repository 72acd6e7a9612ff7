/*
 * Gathers the areas and results of story changes and turns them into notifications for a command.
 * Calls of Track add up until clear, so one Notify can cover several changes.
 */
#include "platform/document/text/StoryChangeReport.h"

#include "platform/document/DocumentController.h"
#include "platform/document/notifications/TextNotifications.h"

void StoryChangeReport::Track(StoryInterface const& text, std::function<void()> const& change)
{
    // The box is taken on both sides of the change: when text shrinks from three lines to one, the
    // two lines it leaves need repainting too.
    text.GetStoryInvalidationBox(m_rects);
    change();
    text.OnStoryChange(m_changeResult);
    text.GetStoryInvalidationBox(m_rects);
}

void StoryChangeReport::clear()
{
    m_rects.clear();
    m_changeResult.clear();
}

void StoryChangeReport::Notify(DocumentCommand& command, Kernel::NotificationList& notifications) const
{
    auto const controller = command.GetDocumentController();
    auto const selection = command.GetSelection();
    Append<InvalidateDocumentNotification>(notifications, controller, m_rects, selection, command.IsPreview());
    Append<StoryChangedNotification>(notifications, selection, controller, command.IsPreview());
    m_changeResult.Notify(notifications, controller, selection, command.IsPreview());
}
