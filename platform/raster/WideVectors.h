#pragma once

#include "platform/kernel/Export.h"

namespace Raster {

/// The vectors that a loop may be compiled for, narrowest first. The baseline is what every x86-64 has.
enum class VectorWidth : unsigned char
{
    Baseline = 0,
    Avx2 = 1,
    Avx512 = 2,
};

/// The widest vectors of this processor, within the limit below.
CORVANE_API VectorWidth GetVectorWidth();
/// Keeps WithWidestVectors to vectors no wider than these, in every thread, so that a test can compare each route
/// with the narrower ones. No limit, at first.
CORVANE_API void LimitVectorWidth(VectorWidth widest);

/// A limit for a scope, which puts the earlier one back at its end.
class CORVANE_API VectorWidthLimit
{
public:
    explicit VectorWidthLimit(VectorWidth widest);
    ~VectorWidthLimit();
    VectorWidthLimit(VectorWidthLimit const&) = delete;
    VectorWidthLimit& operator=(VectorWidthLimit const&) = delete;

private:
    VectorWidth m_earlier;
};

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
    switch (GetVectorWidth()) {
    case VectorWidth::Avx512:
        Detail::WithAvx512(body);
        break;
    case VectorWidth::Avx2:
        Detail::WithAvx2(body);
        break;
    case VectorWidth::Baseline:
        body();
        break;
    }
}

#else

template <class Body>
void WithWidestVectors(Body const& body)
{
    body();
}

#endif

} // namespace Raster
