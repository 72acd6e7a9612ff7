#include "commands/index/TocStyleCommand.h"

#include "platform/document/TocVisitor.h"

namespace Commands {

TocStyleCommand::Tocs TocStyleCommand::FindTocsUsing(Kernel::String const& styleName) const
{
    Tocs tocs;
    for (auto const& table : TocVisitor::FindTocs(*GetDocumentController())) {
        if (auto toc = TocVisitor::GetToc(table); toc->GetTocStyleName() == styleName)
            tocs.push_back(std::move(toc));
    }
    return tocs;
}

void TocStyleCommand::BeginDo()
{
    SetDirection(Direction::Do);
    m_styleCommands.clear();
    m_tocCommands.clear();
}

void TocStyleCommand::ApplyTocStyle(Tocs const& tocs, Kernel::String const& styleName)
{
    for (auto const& toc : tocs) {
        if (auto const command = AlterTocCommand::MakeApplyTocStyle(toc, styleName, *GetDocumentController())) {
            PrepareTocCommand(*command, &toc == &tocs.back());
            m_tocCommands.Run(command, *this);
        }
    }
}

void TocStyleCommand::PostDequeueWithMutableController(Kernel::NonCounted<DocumentController> controller)
{
    DocumentCommand::PostDequeueWithMutableController(controller);
    m_styleCommands.PostDequeueWithMutableController(controller);
    m_tocCommands.PostDequeueWithMutableController(controller);
}

void TocStyleCommand::PostLoad(Kernel::NonCounted<DocumentController> controller)
{
    DocumentCommand::PostLoad(controller);
    m_styleCommands.PostLoad(controller);
    m_tocCommands.PostLoad(controller);
}

void TocStyleCommand::Undo()
{
    SetDirection(Direction::Undo);
    m_tocCommands.Undo();
    m_styleCommands.Undo();
}

void TocStyleCommand::Redo()
{
    SetDirection(Direction::Redo);
    m_styleCommands.Redo();
    m_tocCommands.Redo();
}

void TocStyleCommand::Notify(Kernel::NotificationList& notifications)
{
    m_styleCommands.Notify(notifications);
    m_tocCommands.Notify(notifications);
}

} // namespace Commands
