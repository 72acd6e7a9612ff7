#include "platform/document/selection/SelectionChange.h"

#include "platform/document/DocumentController.h"
#include "platform/document/notifications/Notifications.h"
#include "platform/kernel/Properties.h"

namespace {

bool IsUndoing(DocumentCommand const& command)
{
    return command.GetDirection() == DomainCommand::Direction::Undo;
}

} // namespace

Kernel::Counted<Selection const> const& SelectionChange::GetCurrent(DocumentCommand const& command) const
{
    return IsUndoing(command) ? oldSelection : newSelection;
}

void SelectionChange::Select(DocumentCommand const& command, Kernel::Counted<Selection const> selection)
{
    auto const controller = command.GetDocumentController();
    oldSelection = controller->GetSelection();
    controller->SetSelection(std::move(selection));
    newSelection = controller->GetSelection();
}

void SelectionChange::Apply(DocumentCommand const& command) const
{
    if (auto const& selection = GetCurrent(command))
        command.GetDocumentController()->SetSelection(selection);
}

void SelectionChange::Notify(DocumentCommand const& command, Kernel::NotificationList& notifications) const
{
    Append<NewSelectionNotification>(notifications, GetCurrent(command),
                                     IsUndoing(command) ? newSelection : oldSelection, command.GetDocumentController(),
                                     command.IsPreview());
}

void SelectionChange::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "NewS"_tag, newSelection);
    SaveObjectProperty(out, "OldS"_tag, oldSelection);
}

void SelectionChange::Load(Kernel::InSerialiser const& in)
{
    LoadObjectProperty(in, "NewS"_tag, newSelection);
    LoadObjectProperty(in, "OldS"_tag, oldSelection);
}
