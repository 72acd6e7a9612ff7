#pragma once

#include "commands/export/ArticleGroupCommand.h"

namespace Commands {

/// Inserts an empty article group into the reading order.
class CORVANE_API AddExportArticleCommand : public ArticleGroupCommand
{
    CORVANE_SERIALISABLE(AddExportArticleCommand)

    /// A negative index puts the group after the last article.
    explicit AddExportArticleCommand(int index = NoExportNumber) : ArticleGroupCommand(index) {}

    Kernel::LocalisedString GetDescription() const override { return ArticleCommandDescription("Add Article"); }
    void Notify(Kernel::NotificationList& notifications) override;

private:
    void Plan(DocumentController& controller) override;
    void Apply(DocumentController& controller) override;
    void Revert(DocumentController& controller) override;
};

} // namespace Commands
