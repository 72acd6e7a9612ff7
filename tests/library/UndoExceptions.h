#pragma once

#include "commands/settings/AddPressureProfileCommand.h"
#include "commands/settings/AddViewPointCommand.h"
#include "raster/effects/inflate/InflateUntrustedRasterNodesCommand.h"

/// Every way in which the library, on purpose, does not bring a state back.
///
/// What is not saved with the document is not compared. Of that, Undo leaves as they are: the default guide colour and
/// line, the page management options and the generations collection. The data merge preview row and the sharing of
/// tiles do not survive a reload.
namespace UndoExceptions {

/// These edit the document and are not stacked, so the states on the stack are never seen again.
inline bool IsPermanent(DocumentCommand const& command)
{
    return CachedInterfaceCast<Commands::AddViewPointCommand>(&command) ||
           CachedInterfaceCast<Commands::InflateUntrustedRasterNodesCommand>(&command);
}

/// Its Undo does nothing.
inline bool CannotBePreviewed(DocumentCommand const& command)
{
    return CachedInterfaceCast<Commands::InflateUntrustedRasterNodesCommand>(&command);
}

/// Its Load always fails. It is never stacked, so no history holds one.
inline bool CannotBeStored(DocumentCommand const& command)
{
    return CachedInterfaceCast<Commands::AddPressureProfileCommand>(&command);
}

} // namespace UndoExceptions
