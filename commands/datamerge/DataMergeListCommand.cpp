/*
 * Runs the add and delete commands through one cycle: check the targets, let the subclass edit its
 * list, run the filters again from the edited part, then refresh the preview. Do records in
 * m_tookEffect whether its edit changed a list, and Undo and Redo share Replay, which edits
 * nothing unless it did. The flag is stored with the command, so a loaded one follows the same
 * rule.
 */
#include "commands/datamerge/DataMergeListCommand.h"

namespace Commands {

Kernel::LocalisedString DataMergeListCommand::GetDescription() const
{
    // To the user, rules and clauses are filters too.
    return CommandDescription(m_kind == Kind::Add ? "Add Data Merge Filter" : "Delete Data Merge Filter");
}

void DataMergeListCommand::Do()
{
    SetDirection(Direction::Do);
    // The order of the tests matters: HasTargets and DoEdit may dereference m_source, and DoEdit
    // also the targets.
    m_tookEffect.Set(m_source && HasTargets() && DoEdit());
    if (!m_tookEffect)
        return;
    UpdateFilters(GetEditedPart());
    RefreshPreview();
}

void DataMergeListCommand::Undo()
{
    Replay(Direction::Undo, &DataMergeListCommand::UndoEdit);
}

void DataMergeListCommand::Redo()
{
    Replay(Direction::Redo, &DataMergeListCommand::RedoEdit);
}

void DataMergeListCommand::Replay(Direction direction, void (DataMergeListCommand::*edit)())
{
    // Set before the early return, because Notify reads the direction even when nothing was
    // replayed.
    SetDirection(direction);
    if (!m_tookEffect || !m_source || !HasTargets())
        return;
    (this->*edit)();
    UpdateFilters(GetEditedPart());
    RefreshPreview();
}

void DataMergeListCommand::Notify(Kernel::NotificationList& notifications)
{
    bool const tornDown = GetDirection() == Direction::Teardown;
    if (!tornDown)
        AppendForSource<DataMergeFiltersChangedNotification>(notifications);
    if (!tornDown || m_kind == Kind::Add)
        m_previewCommand.Notify(notifications);
}

void DataMergeListCommand::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "targ"_tag, m_source);
    SaveFields(out);
    m_previewCommand.SaveSingle(out, "uppv"_tag);
    m_tookEffect.Save(out);
    DocumentCommand::Save(out);
}

bool DataMergeListCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    LoadObjectProperty(in, "targ"_tag, m_source);
    LoadFields(in);
    m_previewCommand.LoadSingle(in, "uppv"_tag);
    m_tookEffect.Load(in);
    return DocumentCommand::Load(in, store, version);
}

} // namespace Commands
