#pragma once

#include "platform/kernel/Stream.h"

#include <cstring>

namespace Kernel {

/// Takes values off the front of untrusted bytes; throws LoadException rather than read past their end.
class ByteReader
{
public:
    explicit ByteReader(ByteSpan bytes) : m_rest(bytes) {}

    bool AtEnd() const { return m_rest.empty(); }
    std::size_t GetRemaining() const { return m_rest.size(); }

    ByteSpan Take(std::size_t size)
    {
        if (size > m_rest.size())
            throw LoadException("The stream is truncated");
        auto const taken = m_rest.first(size);
        m_rest = m_rest.subspan(size);
        return taken;
    }

    template <class T>
    T Read()
    {
        if constexpr (std::is_same_v<T, bool>) {
            return Read<std::uint8_t>() != 0;
        } else {
            T value;
            std::memcpy(&value, Take(sizeof value).data(), sizeof value);
            return value;
        }
    }

    /// Bytes preceded by their count.
    ByteSpan ReadBlock() { return Take(Read<std::uint32_t>()); }

private:
    ByteSpan m_rest;
};

} // namespace Kernel
