#pragma once

#include "platform/document/Storage.h"

/// Which parts of the life cycle a command's saved form allows.
struct LifeCycleOptions
{
    /// Saved before Do and loaded into a copy of the document, it does the same there.
    bool storedCommand = true;
    /// Saved with the history, it still undoes and redoes.
    bool storedHistory = true;
    /// False for a command of a family that takes a step also when it finds nothing to change, in a document where
    /// it may find nothing.
    bool changes = true;
};

/// Runs a new command through the queue and checks that Do changes the document (unless told otherwise) and that Undo
/// and Redo restore each state byte for byte, also after saving and loading. Leaves the command done.
void CheckLifeCycle(DocumentController& controller, Kernel::Counted<DocumentCommand> const& command,
                    LifeCycleOptions const& options = {});
