#pragma once

#include "platform/kernel/Exception.h"
#include "platform/kernel/String.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace Kernel {

using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<std::uint8_t const>;

inline ByteSpan AsBytes(std::string_view text)
{
    return {reinterpret_cast<std::uint8_t const*>(text.data()), text.size()};
}

/// Somewhere to write bytes.
class CORVANE_API OutStream
{
public:
    class CORVANE_API WriteException : public Exception
    {
    public:
        using Exception::Exception;
    };

    virtual ~OutStream() = default;

    /// Returns how many of the bytes were taken.
    virtual std::size_t Write(ByteSpan bytes) = 0;
};

/// A file being written.
class CORVANE_API File : public OutStream
{
public:
    /// Creates or empties the file.
    bool Open(String const& path);
    bool IsOpen() const { return m_file != nullptr; }
    std::size_t Write(ByteSpan bytes) override;

    /// False unless everything written since Open has reached the file.
    [[nodiscard]] bool Close();

    /// The size of a regular file, or nothing for anything else. Lets a caller refuse a file before reading it.
    static std::optional<std::uintmax_t> GetSize(String const& path);
    /// The whole content, or nothing when the path is not a regular file that can be read, or holds more than
    /// `maxBytes`. The size is checked before anything is allocated.
    static std::optional<Bytes> ReadAll(String const& path, std::uintmax_t maxBytes = UINTMAX_MAX);

private:
    struct Closer
    {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    std::unique_ptr<std::FILE, Closer> m_file;
};

} // namespace Kernel
