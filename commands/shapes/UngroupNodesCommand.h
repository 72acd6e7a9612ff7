#pragma once

#include "commands/shapes/UngroupCommandBase.h"
#include "framework/SubCommands.h"
#include "platform/stock/DetachSymbolCommand.h"

namespace Commands {

/// Dissolves the selected groups, one level deep. Instances of symbols are detached first.
class CORVANE_API UngroupNodesCommand : public UngroupCommandBase
{
    CORVANE_SERIALISABLE(UngroupNodesCommand)

    /// With relaxed constraints the children of a constraints group take its whole transform, and so look the same.
    explicit UngroupNodesCommand(bool relaxConstraints = true);

    static bool CanApplyTo(Kernel::Counted<Selection const> const& selection);

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Ungroup"); }
    Kernel::Counted<DocumentCommand> Clone() const override;

    void PostDequeueWithMutableController(Kernel::NonCounted<DocumentController> controller) override;
    void PostLoad(Kernel::NonCounted<DocumentController> controller) override;
    void Do() override;
    void Undo() override;
    void Redo() override;
    void Receive(Kernel::NonCounted<Node> group) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    void EditChild(Node& group, Node& child, std::function<void()> const& edit) override;

    bool m_relaxConstraints;
    SubCommands<DetachSymbolCommand> m_detach; ///< At most one. Its notifications are not passed on.
};

} // namespace Commands
