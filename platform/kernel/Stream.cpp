#include "platform/kernel/Stream.h"

#include "platform/kernel/OpenRegular.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Kernel {
namespace {

// The C library would stop at the NUL and open another file than the one named.
bool IsUsablePath(String const& path)
{
    return path.find('\0') == String::npos;
}

} // namespace

int OpenRegular(std::filesystem::path const& path, int flags, std::string& problem, std::uintmax_t* size)
{
    // Not blocking, so that a FIFO or a device in the file's place cannot hold the open up.
    int const descriptor = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        problem = std::strerror(errno);
        return -1;
    }
    struct stat status
    {};
    bool const opened = ::fstat(descriptor, &status) == 0;
    if (!opened || !S_ISREG(status.st_mode)) {
        problem = opened ? "not a regular file" : std::strerror(errno);
        ::close(descriptor);
        return -1;
    }
    if (size)
        *size = static_cast<std::uintmax_t>(status.st_size);
    return descriptor;
}

InFile::~InFile()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool InFile::Open(String const& path)
{
    if (m_descriptor >= 0)
        ::close(std::exchange(m_descriptor, -1));
    m_problem.clear();
    if (!IsUsablePath(path)) {
        m_problem = "the path holds a NUL";
        return false;
    }
    m_descriptor = OpenRegular(std::filesystem::path(path), O_RDONLY, m_problem, &m_size);
    return m_descriptor >= 0;
}

std::size_t InFile::Read(std::span<std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (m_descriptor >= 0 && done < bytes.size()) {
        auto const read = ::read(m_descriptor, bytes.data() + done, bytes.size() - done);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break;
        done += static_cast<std::size_t>(read);
    }
    return done;
}

bool File::Open(String const& path)
{
    m_file.reset(IsUsablePath(path) ? std::fopen(path.c_str(), "wb") : nullptr);
    return IsOpen();
}

std::size_t File::Write(ByteSpan bytes)
{
    return m_file && !bytes.empty() ? std::fwrite(bytes.data(), 1, bytes.size(), m_file.get()) : 0;
}

bool File::Close()
{
    if (!m_file)
        return false;
    bool const written = !std::ferror(m_file.get());
    return std::fclose(m_file.release()) == 0 && written;
}

FileContents File::Read(String const& path, std::uintmax_t maxBytes)
{
    InFile file;
    if (!file.Open(path))
        return {std::nullopt, file.GetProblem()};
    auto const size = file.GetSize();
    if (size > maxBytes || size > Bytes().max_size())
        return {std::nullopt, "larger than " + std::to_string(maxBytes) + " bytes", size};
    Bytes bytes(size);
    if (file.Read(bytes) != size)
        return {std::nullopt, "shorter than it was a moment ago", size};
    return {std::move(bytes), {}, size};
}

} // namespace Kernel
