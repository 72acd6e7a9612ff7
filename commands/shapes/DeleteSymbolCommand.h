#pragma once

#include "framework/SubCommands.h"
#include "platform/stock/DetachSymbolCommand.h"

namespace Commands {

/// Takes a symbol out of the document's list. Its instances stay, as ordinary nodes.
class CORVANE_API DeleteSymbolCommand : public DocumentCommand
{
    CORVANE_SERIALISABLE(DeleteSymbolCommand)

    explicit DeleteSymbolCommand(Kernel::Counted<Node> symbol) : m_symbol(std::move(symbol)) {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Delete Symbol"); }
    /// Only a preview merges, by becoming the later command.
    bool Merge(Kernel::Counted<Command const> later) override;

    void PostDequeueWithMutableController(Kernel::NonCounted<DocumentController> controller) override;
    void PostLoad(Kernel::NonCounted<DocumentController> controller) override;
    void Do() override;
    void Undo() override;
    void Redo() override;
    void Notify(Kernel::NotificationList& notifications) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    static constexpr std::int32_t NotListed = -1;

    DeleteSymbolCommand() = default;

    Kernel::Counted<Node> m_symbol;
    std::int32_t m_oldIndex = NotListed;
    SubCommands<DetachSymbolCommand> m_detach; ///< None for a symbol without instances.
};

} // namespace Commands
