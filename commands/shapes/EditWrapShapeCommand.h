#pragma once

#include "framework/SubCommands.h"

namespace Commands {

/// Selects the text wrap shape of the selected node, making one if need be. On a wrap shape it selects the owner again.
class CORVANE_API EditWrapShapeCommand : public DocumentCommand, public NewNodesCommandInterface
{
    CORVANE_SERIALISABLE(EditWrapShapeCommand)

    static bool CanExecute(Kernel::NonCounted<DocumentController const> controller);

    Kernel::LocalisedString GetDescription() const override
    {
        return {"Edit wrap shape", "Edit wrap shape command name"};
    }
    void GetNewNodes(std::vector<Kernel::Counted<Node>>& nodes) const override;

    void PostLoad(Kernel::NonCounted<DocumentController> controller) override;
    void Do() override;
    void Undo() override;
    void Redo() override;
    void Notify(Kernel::NotificationList& notifications) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    void Select(Node& node);
    void AddWrapShape(Node& owner);

    // At most one of each.
    SubCommands<> m_inner;
    SubCommands<> m_wrapStyle;
    Kernel::Counted<Node> m_wrapNode; ///< Only one that Do made.
    bool m_finishEdit = false;
};

} // namespace Commands
