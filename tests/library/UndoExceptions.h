#pragma once

#include "commands/datamerge/SetDataMergeFilterAllowedRecords.h"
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

/// Undo fits the old allowed records to the data, which changes them if the data has shrunk since they were set.
inline bool MayClampOnUndo(DocumentCommand const& command, DocumentNode& document)
{
    if (!CachedInterfaceCast<Commands::SetDataMergeFilterAllowedRecords>(&command))
        return false;
    for (auto const& source : document.GetDataMergeSettings()) {
        for (auto const& filter : source->GetFilters()) {
            auto const selected = CachedInterfaceCast<DataMergeSelectedRecordsFilter>(filter);
            auto beyond = selected ? selected->GetAllowedIndexes() : Kernel::IndexRangeList();
            beyond.Clamp(source->GetUnfilteredRecordCount(), std::numeric_limits<unsigned>::max());
            if (beyond != Kernel::IndexRangeList())
                return true;
        }
    }
    return false;
}

} // namespace UndoExceptions
