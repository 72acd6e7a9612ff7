/*
 * Links a command to its document's controller, which the other methods reach through
 * GetDocumentController. The link is set by PostDequeueWithMutableController before a run and by
 * PostLoad after a load. It is weak, so a command does not keep the controller alive.
 */
#include "platform/document/history/DocumentCommand.h"

#include "platform/document/DocumentController.h"
#include "platform/kernel/Properties.h"

CORVANE_REGISTER_BASE(DocumentCommand, "@DCm"_tag);

void DocumentCommand::SetDocumentController(Kernel::NonCounted<DocumentController> controller)
{
    m_controller = Kernel::Counted<DocumentController>(controller);
}

void DocumentCommand::PostDequeueWithMutableController(Kernel::NonCounted<DocumentController> controller)
{
    SetDocumentController(controller);
}

void DocumentCommand::PostLoad(Kernel::NonCounted<DocumentController> controller)
{
    SetDocumentController(controller);
}

Kernel::Counted<Selection const> DocumentCommand::GetSelection()
{
    auto const controller = GetDocumentController();
    return controller ? controller->GetSelection() : nullptr;
}

bool DocumentCommand::CanMerge(Kernel::Counted<Command const> later) const
{
    auto const other = CachedInterfaceCast<DocumentCommand>(later);
    // Refuses a later command that works on another document, or that is no DocumentCommand.
    return other && other->GetDocumentController() == GetDocumentController();
}

void DocumentCommand::RunSubCommand(DocumentCommand& command) const
{
    // The controller comes first, since Do may need it.
    command.PostDequeueWithMutableController(GetDocumentController());
    command.Do();
}

void DocumentCommand::Progress(float fraction, void* command)
{
    // The pointer must have been a DocumentCommand pointer when it became void, as GetProgressData
    // ensures; a derived one could hold another address.
    auto const& self = *static_cast<DocumentCommand const*>(command);
    self.GetDocumentController()->UpdateProgress(self, fraction);
}

void DocumentCommand::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("@Prv"_tag, m_preview);
}

bool DocumentCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    in.LoadType("@Prv"_tag, m_preview);
    return true;
}
