#pragma once

#include "platform/document/history/BackgroundTaskCommand.h"

#include <functional>

namespace Commands {

/// Takes back any preview and then runs a function of the application's, in the queue's turn. The function may read
/// and change the document, but not call its queue, which is taking this turn: such a call throws a Kernel::Exception.
class CORVANE_API SuspendPreviewCommand : public BackgroundTaskCommand
{
public:
    explicit SuspendPreviewCommand(std::function<void()> task) : m_task(std::move(task)) {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Suspend preview"); }
    void Do() override { m_task(); }

    bool ClearsPreviewCommands() const override { return true; }
    bool CanIgnoreIfQueueOccupied() const override { return false; }
    bool ShouldBeDeferredIfReading() const override { return false; }

private:
    std::function<void()> m_task;
};

} // namespace Commands
