#pragma once

#include "platform/kernel/Export.h"

namespace Raster {

/// While it lives, a run on this thread whose kernel is still being built, or loaded from the device's store, waits
/// for it and then runs on the device, where it would otherwise be done on the CPU meanwhile. A kernel that fails to
/// build still leaves its run to the CPU. The wait cannot be aborted.
///
/// A program that runs one command and ends runs it so once on a copy of its document, so that the real run finds
/// every kernel that it takes ready, and the driver's own work at a kernel's first launch done.
class CORVANE_API KernelWaitSession
{
public:
    KernelWaitSession();
    ~KernelWaitSession();
    KernelWaitSession(KernelWaitSession const&) = delete;
    KernelWaitSession& operator=(KernelWaitSession const&) = delete;

private:
    bool m_previous = false;
};

/// True on this thread while a KernelWaitSession lives on it.
CORVANE_API bool WaitsForKernels();

} // namespace Raster
