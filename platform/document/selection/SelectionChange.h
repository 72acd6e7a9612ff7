#pragma once

#include "platform/document/history/DocumentCommand.h"
#include "platform/document/selection/Selection.h"

/// The selections before and after a command that selects its result.
struct CORVANE_API SelectionChange
{
    Kernel::Counted<Selection const> oldSelection;
    Kernel::Counted<Selection const> newSelection;

    /// The selection that the command's last step leaves behind.
    Kernel::Counted<Selection const> const& GetCurrent(DocumentCommand const& command) const;

    /// For Do: notes the document's selection and replaces it.
    void Select(DocumentCommand const& command, Kernel::Counted<Selection const> selection);
    /// For Undo and Redo: makes GetCurrent the document's selection, unless a stored command lacks it.
    void Apply(DocumentCommand const& command) const;
    /// Appends a NewSelectionNotification for the command's direction.
    void Notify(DocumentCommand const& command, Kernel::NotificationList& notifications) const;

    /// As the owner's fields "NewS" and "OldS".
    void Save(Kernel::OutSerialiser& out) const;
    void Load(Kernel::InSerialiser const& in);
};
