#pragma once

#include "platform/kernel/Export.h"

namespace Kernel {

/// How many of the machine's cores no other thread wants at this moment, by the system's own count of threads that
/// are running or ready to run. The caller's thread counts as its own, not as another's. Every core where the system
/// doesn't tell. A moment's reading: it is for sizing work that is about to start, not a promise.
CORVANE_API int CountFreeCores();

} // namespace Kernel
