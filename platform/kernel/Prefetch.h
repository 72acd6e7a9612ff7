#pragma once

#include <cstddef>
#include <cstdint>

namespace Kernel {

/// Asks for the memory of an object that is about to be read, so that a walk over objects that lie apart does not
/// wait for each in turn.
inline void Prefetch(void const* object)
{
#if defined(__GNUC__)
    __builtin_prefetch(object);
#else
    (void)object;
#endif
}

/// The lines on either side of it too: an interface lies inside its object, whose other fields are read with it.
inline void PrefetchAround(void const* object, std::ptrdiff_t linesBefore, std::ptrdiff_t linesAfter)
{
    // As a number: the lines before the object may belong to no object at all, and a prefetch never faults.
    constexpr std::ptrdiff_t line = 64;
    auto const address = reinterpret_cast<std::uintptr_t>(object);
    for (auto offset = -linesBefore * line; offset <= linesAfter * line; offset += line)
        Prefetch(reinterpret_cast<void const*>(address + static_cast<std::uintptr_t>(offset)));
}

} // namespace Kernel
