#include "platform/stock/SetCurrentSelectionCommand.h"

#include "platform/document/DocumentController.h"
#include "platform/document/NodeProperties.h"
#include "platform/kernel/Properties.h"

CORVANE_REGISTER(SetCurrentSelectionCommand, "@SCS"_tag);

void SetCurrentSelectionCommand::Do()
{
    SetDirection(Direction::Do);
    m_oldSpread = GetDocumentController()->GetCurrentSpread();
    m_selections.Select(*this, m_selections.newSelection);
    ShowNewSelection();
}

void SetCurrentSelectionCommand::Undo()
{
    SetDirection(Direction::Undo);
    m_selections.Apply(*this);
    GetDocumentController()->SetCurrentSpread(m_oldSpread);
}

void SetCurrentSelectionCommand::Redo()
{
    SetDirection(Direction::Redo);
    m_selections.Apply(*this);
    ShowNewSelection();
}

void SetCurrentSelectionCommand::ShowNewSelection()
{
    auto const controller = GetDocumentController();
    if (auto const node = controller->GetSelection()->GetFirstNode())
        controller->SetCurrentSpread(node->GetSpread());
}

void SetCurrentSelectionCommand::Save(Kernel::OutSerialiser& out) const
{
    m_selections.Save(out);
    SaveObjectProperty(out, "@Spr"_tag, m_oldSpread);
    DocumentCommand::Save(out);
}

bool SetCurrentSelectionCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    m_selections.Load(in);
    LoadNodeProperty(in, "@Spr"_tag, m_oldSpread, NodeKind::Spread);
    return DocumentCommand::Load(in, store, version);
}
