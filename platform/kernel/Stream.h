#pragma once

#include "platform/kernel/Exception.h"
#include "platform/kernel/String.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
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
    /// Takes over the first `size` bytes of a buffer whole in place of a copy, where the stream keeps what it is given
    /// in memory: for a large record. True where it did, and the buffer is then empty.
    virtual bool Adopt(std::unique_ptr<std::uint8_t[]>& /*bytes*/, std::size_t /*size*/) { return false; }
};

/// Asks for pages of 2 MiB where the range holds some: the kernel then faults and clears a large buffer in a few
/// hundred steps instead of one for each 4 KiB. Only a hint; nothing changes when it is not taken.
CORVANE_API void AdviseHugePages(void* start, std::size_t size);

struct FileContents
{
    std::optional<Bytes> bytes;
    std::string problem;
    std::uintmax_t size = 0; ///< Of a regular file: what was read, or else its size when it was opened.
    /// The file grew or was written to while it was read, as one that another program is still writing: the bytes are
    /// all that it held when the read reached its end, and their end may be the middle of what is being written.
    bool changed = false;
};

/// A regular file being read. Every read of a file that the user names goes through one: the open waits neither on a
/// FIFO nor on a device, and what is checked is the file that was opened, not what the path named a moment before.
class CORVANE_API InFile
{
public:
    InFile() = default;
    InFile(InFile const&) = delete;
    InFile& operator=(InFile const&) = delete;
    ~InFile();

    /// False, with the reason, when the path is not a regular file that can be read.
    bool Open(String const& path);
    std::string const& GetProblem() const { return m_problem; }
    std::uintmax_t GetSize() const { return m_size; }

    /// Fills as much of the span as the file still holds; fewer bytes at its end or on a failure.
    std::size_t Read(std::span<std::uint8_t> bytes);
    /// Whether the file's size or modification time differs from what they were when it was opened.
    bool HasChanged() const;

private:
    int m_descriptor = -1;
    std::uintmax_t m_size = 0;
    std::int64_t m_modified = 0; ///< In nanoseconds.
    std::string m_problem;
};

/// A file being written. Every write of a file that the user names goes through one: the bytes go to a new file beside
/// it, which Close renames over the path, so that a failure at any moment leaves the old file whole; and nothing but a
/// regular file is replaced, so that neither a FIFO nor a device nor a link in its place can hold the write up or take
/// its bytes elsewhere.
class CORVANE_API File : public OutStream
{
public:
    File() = default;
    File(File const&) = delete;
    File& operator=(File const&) = delete;
    /// Without Close, the new file is dropped and the old one stays.
    ~File() override;

    /// False, with the reason, when the path names something else than a regular file, one that the writer may not
    /// write or, in a folder that anyone may write, may not replace, or when no new file can be made beside it.
    bool Open(String const& path);
    bool IsOpen() const { return m_descriptor >= 0; }
    std::size_t Write(ByteSpan bytes) override;

    /// False, with the reason, unless everything written since Open has reached the disk and replaced the file. What
    /// Open would refuse, put at the path since, is refused and kept.
    [[nodiscard]] bool Close();
    /// Why Open, a Write or Close failed, as the system says it.
    std::string const& GetProblem() const { return m_problem; }

    /// The whole content, with the file's size and why there is no content, when there is none: the path is not a
    /// regular file that can be read, or holds more than `maxBytes`, which is checked before anything is allocated,
    /// or is shorter than when it was opened. A file that grows while it is read is read to its end.
    static FileContents Read(String const& path, std::uintmax_t maxBytes = UINTMAX_MAX);
    static std::optional<Bytes> ReadAll(String const& path, std::uintmax_t maxBytes = UINTMAX_MAX)
    {
        return Read(path, maxBytes).bytes;
    }

private:
    void Fail();
    /// Renames the new file over the path, unless what stands there now would be refused by Open.
    bool Replace();
    void Discard();

    int m_descriptor = -1;
    std::string m_path;
    std::string m_temporary;
    std::string m_problem;
};

} // namespace Kernel
