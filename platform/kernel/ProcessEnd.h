#pragma once

#include "platform/kernel/Export.h"

#include <mutex>

/// What must happen when the process ends, before the libraries that it has loaded tear themselves down, and what a
/// forked child must not take over from its parent.
namespace Kernel {

/// True once the process has begun to end, in exit() or on the return from main, whichever thread called it. A library
/// that is unloaded earlier does not count as ending.
CORVANE_API bool IsProcessEnding();

/// Calls the function, which must bear being called more than once, when the process ends, before the exit handlers
/// and static destructors that run then. Where the process ends on its first thread (on the return from main) or on a
/// thread of the dispatcher's, it comes before all of them; elsewhere before those registered up to the latest call of
/// this.
CORVANE_API void CallAtProcessEnd(void (*function)());

/// Where this thread ends the process, the functions above are called first. Its own end is not the process's end:
/// a thread that ends otherwise than by exit() says so with EndThisThreadQuietly first.
CORVANE_API void GuardThisThread();
CORVANE_API void EndThisThreadQuietly();

/// How many forks lie between the process that loaded the library and this one: 0 there, one more in each child. A
/// child has none of its parent's other threads, and so none of the work that they were doing.
CORVANE_API unsigned GetForkDepth();

/// While it is held, no fork begins, so that a child never finds it taken by a thread that it doesn't have. For short
/// work only, since a fork waits for it.
CORVANE_API std::unique_lock<std::mutex> HoldOffForks();

} // namespace Kernel
