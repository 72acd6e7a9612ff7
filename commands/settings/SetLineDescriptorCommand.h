#pragma once

#include "framework/SubCommands.h"
#include "platform/stock/BaseSetLineDescriptorCommand.h"

namespace Commands {

/// Gives the selection's lines some properties of a descriptor, through one sub-command for each group of them.
class CORVANE_API SetLineDescriptorCommand : public SelectionCommand<SetLineDescriptorCommand>
{
    CORVANE_SERIALISABLE(SetLineDescriptorCommand)

    /// The mask is made of Renderer::LineProperty bits; 0 stands for all of them.
    SetLineDescriptorCommand(Kernel::Counted<Renderer::LineStyleDescriptor const> descriptor, int mask,
                             LineCommandOptions const& options = {}, Kernel::Counted<Selection const> selection = {})
        : SelectionCommand(std::move(selection)), m_descriptor(std::move(descriptor)), m_mask(mask), m_options(options)
    {}

    Kernel::LocalisedString GetDescription() const override;
    /// The clone works on whatever is selected when it runs.
    Kernel::Counted<DocumentCommand> Clone() const override;
    bool CanOnlyOperateOnCurrentSpread() const override;
    bool ValidateUntrusted() override;

    void PostDequeueWithMutableController(Kernel::NonCounted<DocumentController> controller) override;
    void PostLoad(Kernel::NonCounted<DocumentController> controller) override;
    void Do() override;
    void Undo() override;
    void Redo() override;
    void Notify(Kernel::NotificationList& notifications) override;
    bool Merge(Kernel::Counted<Command const> later) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    SetLineDescriptorCommand() = default;

    void Init();
    /// The sub-commands that Undo and Redo drive.
    SubCommands<> GetUndoable() const;

    Kernel::Counted<Renderer::LineStyleDescriptor const> m_descriptor;
    int m_mask = 0;
    LineCommandOptions m_options;
    SubCommands<> m_commands;
};

} // namespace Commands
