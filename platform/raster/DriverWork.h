#pragma once

/// The driver's work that goes on off the caller's threads: builds, and kernels until they have ended. The driver tears
/// itself down when the process ends, which must not happen beneath that work, so the end waits for it.
namespace Raster::DriverWork {

/// Counts a kernel from just before its launch to its end. False, counting nothing, once the process ends: the end
/// waits for the kernels that are counted, and must not wait for ever for new ones.
bool KernelStarting();
void KernelEnded();

/// Puts the wait at the end of the process before the handlers registered so far, the driver's among them. Each
/// build, and a program's first kernel, may register handlers of the driver's own.
void WaitBeforeEarlierHandlers();

} // namespace Raster::DriverWork
