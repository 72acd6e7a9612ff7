/*
 * Tells loops how wide their vectors may be: the widest that the processor has, cut down to a
 * limit shared by all threads.
 */
#include "platform/raster/WideVectors.h"

#include <algorithm>
#include <atomic>

namespace Raster {
namespace {

VectorWidth FindWidest()
{
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_cpu_init();
    // WithAvx512 is compiled for all of these extensions, so a processor that lacks one of them
    // goes on to the test for AVX2.
    if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq"))
        return VectorWidth::Avx512;
    if (__builtin_cpu_supports("avx2"))
        return VectorWidth::Avx2;
#endif
    return VectorWidth::Baseline;
}

// Relaxed order is enough for its loads and stores, since the value guards no other data.
std::atomic<VectorWidth> limit{VectorWidth::Avx512};

} // namespace

VectorWidth GetVectorWidth()
{
    // The processor is asked once, while the limit is read on each call, so a new limit also holds
    // for later calls.
    static VectorWidth const widest = FindWidest();
    return std::min(widest, limit.load(std::memory_order_relaxed));
}

void LimitVectorWidth(VectorWidth widest)
{
    limit.store(widest, std::memory_order_relaxed);
}

VectorWidthLimit::VectorWidthLimit(VectorWidth widest) : m_earlier(limit.load(std::memory_order_relaxed))
{
    LimitVectorWidth(widest);
}

VectorWidthLimit::~VectorWidthLimit()
{
    LimitVectorWidth(m_earlier);
}

} // namespace Raster
