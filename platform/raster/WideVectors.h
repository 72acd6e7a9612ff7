#pragma once

namespace Raster {

#if defined(__x86_64__) && defined(__GNUC__) && defined(__OPTIMIZE__)

namespace Detail {

template <class Body>
[[gnu::target("avx2"), gnu::flatten]] void WithAvx2(Body const& body)
{
    body();
}

template <class Body>
[[gnu::target("avx512f,avx512bw,avx512vl,avx512dq"), gnu::flatten]] void WithAvx512(Body const& body)
{
    body();
}

} // namespace Detail

/// Runs the body, and all that can be inlined into it, compiled for the widest vectors of this processor. The
/// arithmetic is the same, and so are the results.
template <class Body>
void WithWidestVectors(Body const& body)
{
    if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq"))
        Detail::WithAvx512(body);
    else if (__builtin_cpu_supports("avx2"))
        Detail::WithAvx2(body);
    else
        body();
}

#else

template <class Body>
void WithWidestVectors(Body const& body)
{
    body();
}

#endif

} // namespace Raster
