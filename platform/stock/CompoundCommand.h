#pragma once

#include "framework/SubCommands.h"

/// Several commands as one step.
class CORVANE_API CompoundCommand : public DocumentCommand, public NewNodesCommandInterface
{
    CORVANE_SERIALISABLE(CompoundCommand)

    void AddCommand(Kernel::Counted<DocumentCommand> command) { m_commands.Add(std::move(command)); }

    /// That of the first command.
    Kernel::LocalisedString GetDescription() const override;

    void Do() override;
    void Undo() override;
    void Redo() override;
    void Teardown() override;
    void Notify(Kernel::NotificationList& notifications) override { m_commands.Notify(notifications); }
    void GetNewNodes(std::vector<Kernel::Counted<Node>>& nodes) const override { m_commands.GetNewNodes(nodes); }
    int CountCommandLevels(int limit) const override { return limit < 1 ? 1 : 1 + m_commands.CountLevels(limit - 1); }

    bool ValidateUntrusted() override;
    void PostDequeueWithMutableController(Kernel::NonCounted<DocumentController> controller) override;
    void PostLoad(Kernel::NonCounted<DocumentController> controller) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

protected:
    SubCommands<> m_commands;
};

/// A compound command that decides on its sub-commands while it runs.
class CORVANE_API AggregateCommand : public CompoundCommand
{
public:
    /// Starts afresh: sub-commands of an earlier run would be undone without having been done.
    void Do() override
    {
        SetDirection(Direction::Do);
        m_commands.clear();
    }

protected:
    void AddAndDoCommand(Kernel::Counted<DocumentCommand> command)
    {
        command->SetPreview(IsPreview());
        m_commands.Run(std::move(command), *this);
    }
};
