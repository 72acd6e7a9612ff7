#pragma once

#include "platform/document/export/ExportArticle.h"
#include "platform/document/notifications/Notifications.h"

/// The reading order, or the name or a flag of an article, has changed.
class CORVANE_API ExportArticlesChangedNotification : public DocumentNotification
{
public:
    explicit ExportArticlesChangedNotification(Controller controller, bool renamed = false)
        : DocumentNotification(std::move(controller)), m_renamed(renamed)
    {}

    /// These tell what the user has just done, so neither is set by Undo or Redo.
    bool IsRenamed() const { return m_renamed; }
    Kernel::Counted<ExportArticleCollector> const& GetAddedArticle() const { return m_added; }
    void SetAddedArticle(Kernel::Counted<ExportArticleCollector> article) { m_added = std::move(article); }

    bool ShouldForwardToFrontEnd() const override { return IsActiveDocumentController(); }

private:
    bool m_renamed;
    Kernel::Counted<ExportArticleCollector> m_added;
};

class CORVANE_API CSSFilesChangedNotification : public DocumentNotification
{
public:
    explicit CSSFilesChangedNotification(Controller controller) : DocumentNotification(std::move(controller)) {}
};

namespace Notifications {

class CORVANE_API EPubCoverInfoChangedNotification : public DocumentNotification
{
public:
    explicit EPubCoverInfoChangedNotification(Controller controller) : DocumentNotification(std::move(controller)) {}
};

} // namespace Notifications
