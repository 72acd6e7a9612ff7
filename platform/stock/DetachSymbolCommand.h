/*
 * Declares a selection command that remembers what it unlinked. Do fills two parallel lists by way
 * of ReceiveNode, and Undo and Redo replay them.
 */
#pragma once

#include "framework/SelectionCommand.h"

/// Turns the selected instances of symbols, with all their descendants, into ordinary nodes.
class CORVANE_API DetachSymbolCommand : public SelectionCommandWithNodeInterfaces<DetachSymbolCommand>
{
    CORVANE_SERIALISABLE(DetachSymbolCommand)

    explicit DetachSymbolCommand(Kernel::Counted<Selection const> selection = {})
        : SelectionCommandWithNodeInterfaces(std::move(selection))
    {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Detach Symbol"); }
    Kernel::Counted<DocumentCommand> Clone() const override;
    bool CanOnlyOperateOnCurrentSpread() const override { return false; }

    void Do() override;
    void Undo() override;
    void Redo() override;
    void Notify(Kernel::NotificationList& notifications) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    // Calls itself for the children of the node, and returns at once unless the direction is Do.
    void ReceiveNode(Kernel::NonCounted<Node> node) override;

    // Holds just the nodes that were linked, parents before their children. Entry i belongs to
    // entry i of m_masters, so the two must grow and be cleared together.
    std::vector<Kernel::Counted<Node>> m_nodes;
    std::vector<Kernel::Counted<Node>> m_masters; ///< What each of m_nodes was linked to.
};
