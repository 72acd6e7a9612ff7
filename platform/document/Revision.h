#pragma once

#include "platform/kernel/Rollback.h"

#include <cstdint>

/// Names one state of a member from which a cache is made. Each change takes a number never given before, and a change
/// that a step takes back brings its number back with the state, so a cache made under a number stays right for it.
class CORVANE_API Revision
{
public:
    template <class Owner>
    void Advance(Owner const* owner)
    {
        Kernel::Rollback::Keep(owner, m_number);
        m_number = Next();
    }
    std::uint64_t Get() const { return m_number; }

private:
    static std::uint64_t Next();

    std::uint64_t m_number = Next();
};
