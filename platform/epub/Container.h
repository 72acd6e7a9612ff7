#pragma once

#include "platform/kernel/Stream.h"

namespace EPub {

/// A file in the container.
struct ContainerEntry
{
    Kernel::String path;
    Kernel::String content;
};

/// The ZIP archive of a book: the media type, first and uncompressed, and then the entries. Nothing when that fails.
std::optional<Kernel::Bytes> MakeContainer(std::vector<ContainerEntry> const& entries);

} // namespace EPub
