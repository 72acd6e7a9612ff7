#pragma once

#include "commands/export/ExportNotifications.h"
#include "platform/document/DocumentController.h"

namespace Commands {

/// Translations of the reading-order commands are filed under this spelling of the context.
inline Kernel::LocalisedString ArticleCommandDescription(Kernel::String text)
{
    return {std::move(text), "Command Description"};
}

/// A command that edits the reading order: Do works out what is to happen, which Apply and Revert then replay.
class CORVANE_API ExportArticleCommand : public DocumentCommand
{
public:
    void Do() final
    {
        SetDirection(Direction::Do);
        Plan(*GetDocumentController());
        Run(&ExportArticleCommand::Apply);
    }

    void Undo() final
    {
        SetDirection(Direction::Undo);
        Run(&ExportArticleCommand::Revert);
    }

    void Redo() final
    {
        SetDirection(Direction::Redo);
        Run(&ExportArticleCommand::Apply);
    }

    void Notify(Kernel::NotificationList& notifications) override
    {
        Append<ExportArticlesChangedNotification>(notifications, GetDocumentController());
    }

protected:
    virtual void Plan(DocumentController& controller) = 0;
    virtual void Apply(DocumentController& controller) = 0;
    virtual void Revert(DocumentController& controller) = 0;
    virtual bool ChangesNumbers() const { return true; }

private:
    void Run(void (ExportArticleCommand::*step)(DocumentController&))
    {
        auto const controller = GetDocumentController();
        (this->*step)(*controller);
        if (ChangesNumbers())
            controller->UpdateExportArticles();
    }
};

} // namespace Commands
