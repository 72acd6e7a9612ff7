#include "platform/raster/KernelWait.h"

#include <utility>

namespace Raster {
namespace {

/// This thread only: an editor's other threads go on declining while their kernels build.
thread_local bool t_waits = false;

} // namespace

KernelWaitSession::KernelWaitSession() : m_previous(std::exchange(t_waits, true)) {}

KernelWaitSession::~KernelWaitSession()
{
    t_waits = m_previous;
}

bool WaitsForKernels()
{
    return t_waits;
}

} // namespace Raster
