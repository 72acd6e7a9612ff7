#pragma once

#include "platform/kernel/Counted.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace Kernel::Detail {

/// Changes whenever a class leaves the registry, since another library may then reuse its virtual table's address.
CORVANE_API extern std::atomic<unsigned> g_classEpoch;

struct CastMemo
{
    static constexpr std::ptrdiff_t NotAnInstance = std::numeric_limits<std::ptrdiff_t>::max();

    std::uintptr_t virtualTable = 0;
    std::ptrdiff_t distance = 0;
    unsigned epoch = 0;
};

template <class T, class S>
using ConstLike = std::conditional_t<std::is_const_v<S>, T const, T>;

} // namespace Kernel::Detail

/// The one run-time cast: dynamic_cast, with the answer remembered per thread for the object's dynamic type.
/// A const source gives a const result.
template <class T, class S>
Kernel::Detail::ConstLike<T, S>* CachedInterfaceCast(S* source)
{
    using Result = Kernel::Detail::ConstLike<T, S>;
    using Kernel::Detail::CastMemo;
    static_assert(std::is_polymorphic_v<S>);
    if (!source)
        return nullptr;

    // A fixed table needs no destructor; one that did would keep the library loaded while its thread lives.
    constexpr std::size_t slots = 7;
    thread_local CastMemo memos[slots];

    std::uintptr_t virtualTable = 0;
    std::memcpy(&virtualTable, static_cast<void const*>(source), sizeof virtualTable);
    auto const epoch = Kernel::Detail::g_classEpoch.load(std::memory_order_relaxed);
    auto* const bytes = const_cast<char*>(reinterpret_cast<char const*>(source));

    CastMemo& memo = memos[virtualTable % slots];
    if (memo.virtualTable != virtualTable || memo.epoch != epoch) {
        auto const* const result = reinterpret_cast<char const*>(dynamic_cast<Result*>(source));
        memo = {virtualTable, result ? result - bytes : CastMemo::NotAnInstance, epoch};
    }
    return memo.distance == CastMemo::NotAnInstance ? nullptr : reinterpret_cast<Result*>(bytes + memo.distance);
}

template <class T, class S>
Kernel::Counted<Kernel::Detail::ConstLike<T, S>> CachedInterfaceCast(Kernel::Counted<S> const& source)
{
    return CachedInterfaceCast<T>(source.Get());
}
