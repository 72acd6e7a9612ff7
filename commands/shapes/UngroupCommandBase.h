#pragma once

#include "commands/shapes/UngroupRecords.h"
#include "framework/OrderedSelectionCommand.h"
#include "platform/document/editing/StructureCommandHelper.h"
#include "platform/document/selection/SelectionChange.h"

#include <functional>

namespace Commands {

/// What both ungroup commands do: each group that is received gives way to its children, which become the selection.
class CORVANE_API UngroupCommandBase : public OrderedSelectionCommand<UngroupCommandBase>, public StructureCommandHelper
{
public:
    void Do() override;
    void Undo() override;
    void Redo() override;
    void Notify(Kernel::NotificationList& notifications) override;

    virtual void Receive(Kernel::NonCounted<Node> group);

protected:
    /// Surrounds each change of a child, in either direction.
    virtual void EditChild(Node& /*group*/, Node& /*child*/, std::function<void()> const& edit) { edit(); }

    void SaveUndoState(Kernel::OutSerialiser& out) const;
    void LoadUndoState(Kernel::InSerialiser const& in);

    std::vector<UngroupAllGroupRecord> m_records; ///< A stack: Do and Redo push, Undo pops.

private:
    void PrepareUndo() override { Kernel::Rollback::Assign(this, m_records, decltype(m_records)()); }
    void Dissolve(Node& group);
    static bool CanMoveChildrenOut(Node const& group);
    void MoveChildOut(Node& child, UngroupAllGroupRecord& record, RaiseWalks& walks);
    void RestoreLastGroup();
    void RestoreGroup(UngroupAllGroupRecord const& record);
    /// Undo and Redo change what they record, which a step that fails part-way must find as it was.
    void KeepUndoState();
    void MoveChildBack(UngroupAllChildRecord const& child, Node& group, Node const& parent);

    Kernel::RectT<double> m_invalidRect;
    std::optional<MutableSelection> m_collected;
    SelectionChange m_selections;
};

} // namespace Commands
