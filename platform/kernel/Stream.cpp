#include "platform/kernel/Stream.h"

#include "platform/kernel/OpenRegular.h"
#include "platform/kernel/StoreFile.h"

#include <array>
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

std::int64_t GetModified(struct stat const& status)
{
    constexpr std::int64_t nanoseconds = 1'000'000'000;
    return static_cast<std::int64_t>(status.st_mtim.tv_sec) * nanoseconds + status.st_mtim.tv_nsec;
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
    struct stat status
    {};
    if (m_descriptor >= 0 && ::fstat(m_descriptor, &status) == 0)
        m_modified = GetModified(status);
    return m_descriptor >= 0;
}

bool InFile::HasChanged() const
{
    struct stat status
    {};
    return m_descriptor < 0 || ::fstat(m_descriptor, &status) != 0 ||
           static_cast<std::uintmax_t>(status.st_size) != m_size || GetModified(status) != m_modified;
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

File::~File()
{
    Discard();
}

bool File::Open(String const& path)
{
    Discard();
    m_problem.clear();
    if (!IsUsablePath(path)) {
        m_problem = "the path holds a NUL";
        return false;
    }
    // Not followed: what stands at the path is what the rename would replace.
    struct stat status
    {};
    bool const exists = ::lstat(path.c_str(), &status) == 0;
    if (!exists && errno != ENOENT) {
        m_problem = std::strerror(errno);
        return false;
    }
    if (exists && !S_ISREG(status.st_mode)) {
        m_problem = S_ISLNK(status.st_mode) ? "a symbolic link, not a regular file" : "not a regular file";
        return false;
    }
    // The rename would replace even a file that its owner made read-only, or one of another that the writer may not
    // write; such a file is refused as the system refuses to open it for writing.
    if (exists && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        m_problem = std::strerror(errno);
        return false;
    }
    m_path = path;
    m_temporary = StoreFile::GetTemporaryPath(path).string();
    m_descriptor = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (m_descriptor < 0) {
        m_problem = std::strerror(errno);
        m_temporary.clear();
        return false;
    }
    // The new file is its writer's. It takes the old one's permissions only where that was the writer's own too: those
    // that another gave would let them rewrite the writer's output, and another group's set-ID bit would run the file
    // as the writer's group. Else it has those of any new file, under the umask.
    struct stat created
    {};
    if (exists && ::fstat(m_descriptor, &created) == 0 && created.st_uid == status.st_uid) {
        auto mode = status.st_mode & 07777;
        if (created.st_gid != status.st_gid)
            mode &= ~S_ISGID;
        ::fchmod(m_descriptor, mode);
    }
    return true;
}

std::size_t File::Write(ByteSpan bytes)
{
    std::size_t done = 0;
    while (m_descriptor >= 0 && m_problem.empty() && done < bytes.size()) {
        errno = 0;
        auto const written = ::write(m_descriptor, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            Fail();
            break;
        }
        done += static_cast<std::size_t>(written);
    }
    return done;
}

bool File::Close()
{
    if (m_descriptor < 0)
        return false;
    if (m_problem.empty() && ::fsync(m_descriptor) != 0)
        Fail();
    if (::close(std::exchange(m_descriptor, -1)) != 0 && m_problem.empty())
        Fail();
    if (m_problem.empty() && ::rename(m_temporary.c_str(), m_path.c_str()) != 0)
        Fail();
    if (!m_problem.empty()) {
        Discard();
        return false;
    }
    m_temporary.clear();
    return true;
}

void File::Fail()
{
    // A full disk, or a file size limit that this process does not die of, fails a write without a code of its own.
    m_problem = errno == 0 ? std::strerror(ENOSPC) : std::strerror(errno);
}

void File::Discard()
{
    if (m_descriptor >= 0)
        ::close(std::exchange(m_descriptor, -1));
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
    m_temporary.clear();
}

FileContents File::Read(String const& path, std::uintmax_t maxBytes)
{
    InFile file;
    if (!file.Open(path))
        return {std::nullopt, file.GetProblem()};
    auto const tooLarge = [&](std::uintmax_t size) -> FileContents {
        return {std::nullopt, "larger than " + std::to_string(maxBytes) + " bytes", size};
    };
    auto const size = file.GetSize();
    if (size > maxBytes || size > Bytes().max_size())
        return tooLarge(size);
    Bytes bytes(size);
    if (file.Read(bytes) != size)
        return {std::nullopt, "shorter than it was a moment ago", size};
    // What another program has added since the open belongs to the file as much as the rest.
    std::array<std::uint8_t, 16 * 1024> more{};
    while (auto const count = file.Read(more)) {
        if (bytes.size() + count > maxBytes)
            return tooLarge(bytes.size() + count);
        bytes.insert(bytes.end(), more.begin(), more.begin() + static_cast<std::ptrdiff_t>(count));
    }
    bool const changed = bytes.size() != size || file.HasChanged();
    auto const read = bytes.size();
    return {std::move(bytes), {}, read, changed};
}

} // namespace Kernel
