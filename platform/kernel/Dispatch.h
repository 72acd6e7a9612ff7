#pragma once

#include "platform/kernel/Export.h"

#include <functional>

/// The pool of threads over which pixel work is spread.
namespace Kernel::Dispatch {

using Job = void (*)(void* data, unsigned long long index);

inline constexpr int AllThreads = 0;

/// Calls the job once for each index below the count, on at most `maxThreads` threads, of which the caller's is one.
/// A job may dispatch again. When one throws no further job starts, and the exception reaches the caller after the
/// running ones have ended.
CORVANE_API void DispatchParallelFor(Job job, unsigned long long count, void* data, int maxThreads = AllThreads);

/// Caps every later dispatch at this many threads, the caller's included; AllThreads lifts the cap. A host that keeps
/// cores for other work sets it, and so does a measurement of one thread.
CORVANE_API void SetThreadLimit(int threads);

/// The most threads that a dispatch can have at once: the pool's and the caller's, under the cap.
CORVANE_API int GetThreadCount();

/// The same for anything that can be called with an index.
template <class Body>
void DispatchParallelFor(unsigned long long count, Body body, int maxThreads = AllThreads)
{
    Job const job = [](void* data, unsigned long long index) { (*static_cast<Body*>(data))(index); };
    DispatchParallelFor(job, count, &body, maxThreads);
}

/// Runs the work later on one of the pool's threads and returns at once; it must not throw. Work that has not started
/// when the pool closes, when the process ends or the library is unloaded, is dropped: it is destroyed without being
/// called. Batches dispatched after that are run by their callers alone.
CORVANE_API void DispatchInBackground(std::function<void()> work);

} // namespace Kernel::Dispatch
