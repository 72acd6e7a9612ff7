#include "platform/document/selection/SelectionCommandBase.h"

#include "platform/document/DocumentController.h"
#include "platform/kernel/Properties.h"

CORVANE_REGISTER_BASE(SelectionCommandBase, "@SCm"_tag);

void SelectionCommandBase::Do()
{
    SetDirection(Direction::Do);
    PrepareUndo();
}

void SelectionCommandBase::PostDequeueWithMutableController(Kernel::NonCounted<DocumentController> controller)
{
    DocumentCommand::PostDequeueWithMutableController(controller);
    GetSelection();
}

Kernel::Counted<Selection const> SelectionCommandBase::GetSelection()
{
    if (!m_selection)
        m_selection = DocumentCommand::GetSelection();
    return m_selection;
}

Kernel::Counted<Selection const> SelectionCommandBase::CreateSelectionOrdered()
{
    if (auto const current = DocumentCommand::GetSelection())
        m_selection = current->GetOrdered();
    return m_selection;
}

bool SelectionCommandBase::IsSelectionEqualTo(Kernel::Counted<Selection const> const& other) const
{
    return m_selection == other || (m_selection && other && m_selection->IsEqualTo(*other));
}

bool SelectionCommandBase::CanMerge(Kernel::Counted<Command const> later) const
{
    auto const other = CachedInterfaceCast<SelectionCommandBase>(later);
    return other && DocumentCommand::CanMerge(later) && IsSelectionEqualTo(other->m_selection);
}

bool SelectionCommandBase::ValidateUntrusted()
{
    auto const controller = GetDocumentController();
    if (!controller)
        return Refuse(Refusal::ForeignSelection);
    for (auto const& node : GetSelection()->GetNodes()) {
        if (!node->IsWithin(*controller->GetDocument()) ||
            (CanOnlyOperateOnCurrentSpread() && node->GetSpread() != controller->GetCurrentSpread()))
            return Refuse(Refusal::ForeignSelection);
    }
    return true;
}

void SelectionCommandBase::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "@Sel"_tag, m_selection);
    DocumentCommand::Save(out);
}

bool SelectionCommandBase::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    LoadObjectProperty(in, "@Sel"_tag, m_selection);
    return DocumentCommand::Load(in, store, version);
}
