/*
 * Hands out increasing numbers from one atomic counter, starting at 1.
 */
#include "platform/document/Revision.h"

#include <atomic>

std::uint64_t Revision::Next()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}
