#pragma once

#include "platform/raster/Tile.h"

#include <string_view>
#include <unordered_map>

namespace Raster {

/// The tiles met so far in one pass over bitmaps. It shares their storage, which therefore stays as it is.
class BlockDeduplicationSupport
{
public:
    /// The first storage that had the same samples, possibly the given one.
    Kernel::Counted<TileStorage> FindEqual(Kernel::Counted<TileStorage> const& storage)
    {
        std::string_view const samples(reinterpret_cast<char const*>(storage->GetBytes()), TileBytes);
        return m_seen.try_emplace(samples, storage).first->second;
    }

private:
    std::unordered_map<std::string_view, Kernel::Counted<TileStorage>> m_seen;
};

} // namespace Raster
