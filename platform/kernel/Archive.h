#pragma once

#include "platform/kernel/Serialisable.h"
#include "platform/kernel/Stream.h"

/// Whole streams: one object with everything that it refers to. docs/stream-format.md gives the layout.
namespace Kernel {

using ObjectList = std::vector<Counted<Serialisable>>;

enum class SaveMode
{
    Full,
    Partial, ///< See OutSerialiser::IsFullSave.
};

struct SaveOptions
{
    SaveMode mode = SaveMode::Full;
    /// Objects that the reader will have already. The stream names them by their position here.
    std::span<Counted<Serialisable> const> existing;
};

/// Throws OutSerialiser::SaveException, also when the stream does not take every byte.
CORVANE_API void SaveArchive(Serialisable const& root, OutStream& stream, SaveOptions const& options = {});
CORVANE_API Bytes SaveArchive(Serialisable const& root, SaveOptions const& options = {});

/// The root and every object that it refers to, directly or not, in an order that depends only on their content.
CORVANE_API ObjectList EnumerateObjects(Serialisable const& root);

/// Returns the objects that the stream created, the root first. Trusts nothing: throws LoadException.
CORVANE_API ObjectList LoadArchive(Bytes bytes, std::span<Counted<Serialisable> const> existing = {});

/// The one object in use that equals the given one, which must be counted and of a class shared by value.
CORVANE_API Counted<Serialisable const> FindConsolidatedObject(Serialisable const& object);

} // namespace Kernel
