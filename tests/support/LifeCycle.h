#pragma once

#include "platform/document/history/Storage.h"

#include <ostream>
#include <string>
#include <vector>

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

/// What the application heard of one Undo or Redo: the classes of its notifications, and whether it made the
/// document dirty.
struct HeardStep
{
    std::vector<std::string> classes;
    bool dirty = false;

    bool operator==(HeardStep const&) const = default;
};
std::ostream& operator<<(std::ostream& out, HeardStep const& heard);

/// Undoes and redoes the last step twice and says what each call told the application. A step undone after the
/// document has been reopened must tell it the same as in the session that made it.
std::vector<HeardStep> ReplayLastStep(DocumentController& controller);
