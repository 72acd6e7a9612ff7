#pragma once

#include "platform/document/history/DocumentCommand.h"

/// Tells the application when it may queue work that the user did not ask for.
class CORVANE_API DomainBackgroundTaskCommand
{
public:
    virtual ~DomainBackgroundTaskCommand() = default;

    virtual bool CanIgnoreIfQueueOccupied() const { return true; }
    virtual bool ShouldBeDeferredIfReading() const { return true; }
};

/// Work that takes its turn in the queue but is no edit: it is neither stacked, recorded nor stored.
class CORVANE_API BackgroundTaskCommand : public DocumentCommand, public DomainBackgroundTaskCommand
{
public:
    void Undo() override {}
    void Redo() override {}
    void Notify(Kernel::NotificationList&) override {}

    bool ShouldStackForUndo() const override { return false; }
    bool ShouldStackForMacro() const override { return false; }
    bool MakesDOMDirty() const override { return false; }
    bool ClearsPreviewCommands() const override { return false; }
    Kernel::ClassProperties const* GetObjectClassProperties() const override { return nullptr; }
};
