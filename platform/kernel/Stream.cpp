#include "platform/kernel/Stream.h"

#include "platform/kernel/OpenRegular.h"
#include "platform/kernel/StoreFile.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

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

namespace {

/// What stands at a path that a write would replace, and whether it may be: the same answer before the work and at its
/// end, so that nothing put there meanwhile is replaced that would have been refused at the start.
struct Target
{
    bool exists = false;
    struct stat status
    {};
    std::string problem; ///< Why it may not be replaced, as the system says it.
};

Target Inspect(std::string const& path)
{
    Target target;
    // Not followed: what stands at the path is what the rename would replace.
    target.exists = ::lstat(path.c_str(), &target.status) == 0;
    if (!target.exists) {
        if (errno != ENOENT)
            target.problem = std::strerror(errno);
        return target;
    }
    if (!S_ISREG(target.status.st_mode)) {
        target.problem = S_ISLNK(target.status.st_mode) ? "a symbolic link, not a regular file" : "not a regular file";
        return target;
    }
    // The rename would replace even a file that its owner made read-only, or one of another that the writer may not
    // write; such a file is refused as the system refuses to open it for writing. Root may write any, and replaces a
    // read-only one as cp does.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        target.problem = std::strerror(errno);
        return target;
    }
    // In a folder that anyone may write, such as the temporary one, only the file's owner, the folder's or root may
    // rename over a file, however open its permissions: the system would refuse the rename at the very end.
    auto folder = std::filesystem::path(path).parent_path();
    struct stat folderStatus
    {};
    auto const user = ::geteuid();
    if (::stat(folder.empty() ? "." : folder.c_str(), &folderStatus) == 0 && (folderStatus.st_mode & S_ISVTX) != 0 &&
        user != 0 && user != target.status.st_uid && user != folderStatus.st_uid)
        target.problem = std::strerror(EPERM);
    return target;
}

/// The permissions of a new file under the process's umask, which the system shows without changing it; where it does
/// not, those of a file of the writer's alone.
mode_t GetNewFileMode()
{
    constexpr mode_t alone = S_IRUSR | S_IWUSR;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("Umask:")) {
            auto const mask = std::strtoul(line.c_str() + 6, nullptr, 8);
            return static_cast<mode_t>(0666 & ~mask);
        }
    }
    return alone;
}

/// The new file takes the old one's permissions where that was the writer's own too. Its group bits, set-group-ID among
/// them, go only to the group that had them; where the writer cannot give the file that group, the group gets none.
/// Another owner's permissions would let them rewrite the writer's output: in place of such a file, as where none
/// stood, the new one gets those of a new file under the umask, yet for no more users than the old one had, its group
/// counting as the old file's other users unless it is the old file's group. Set once the bytes are written, also since
/// a write by a user who is not root clears the set-ID bits.
void TakePermissions(int descriptor, Target const& old)
{
    struct stat created
    {};
    if (::fstat(descriptor, &created) != 0)
        return;
    if (!old.exists || created.st_uid != old.status.st_uid) {
        auto allowed = static_cast<mode_t>(S_IRWXU | S_IRWXG | S_IRWXO);
        if (old.exists) {
            auto const others = old.status.st_mode & S_IRWXO;
            auto const group = created.st_gid == old.status.st_gid ? old.status.st_mode & S_IRWXG : others << 3;
            allowed = S_IRWXU | group | others;
        }
        ::fchmod(descriptor, GetNewFileMode() & allowed);
        return;
    }
    auto mode = old.status.st_mode & 07777;
    if (created.st_gid != old.status.st_gid && ::fchown(descriptor, static_cast<uid_t>(-1), old.status.st_gid) != 0)
        mode &= ~static_cast<mode_t>(S_ISGID | S_IRWXG);
    ::fchmod(descriptor, mode);
}

bool IsSameFile(struct stat const& one, struct stat const& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

} // namespace

bool File::Open(String const& path)
{
    Discard();
    m_problem.clear();
    if (!IsUsablePath(path)) {
        m_problem = "the path holds a NUL";
        return false;
    }
    auto const target = Inspect(path);
    if (!target.problem.empty()) {
        m_problem = target.problem;
        return false;
    }
    m_path = path;
    // The writer's alone while the bytes are written, whatever the file is to become: another user who opened it then
    // would keep reading, or writing, what a later change of its permissions forbids. Under a name that no one can
    // foresee, so that nothing can be put there first to stop the write.
    m_temporary = StoreFile::GetTemporaryPath(path).string();
    m_descriptor = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (m_descriptor < 0) {
        m_problem = std::strerror(errno);
        m_temporary.clear();
        return false;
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
    // Once renamed, the temporary name is no longer the new file's to remove.
    if (m_problem.empty() && Replace())
        m_temporary.clear();
    if (::close(std::exchange(m_descriptor, -1)) != 0 && m_problem.empty())
        Fail();
    if (!m_problem.empty()) {
        Discard();
        return false;
    }
    return true;
}

bool File::Replace()
{
    // What another process puts at the path while the file is written is checked as Open checked what stood there, and
    // the check holds for what the rename replaces: the new file is swapped in, and swapped back out when what it
    // displaced is not what was checked. A few tries, should the path keep changing.
    constexpr int tries = 4;
    for (int attempt = 0; attempt < tries; ++attempt) {
        auto const target = Inspect(m_path);
        if (!target.problem.empty()) {
            m_problem = target.problem;
            return false;
        }
        TakePermissions(m_descriptor, target);
        unsigned const how = target.exists ? RENAME_EXCHANGE : RENAME_NOREPLACE;
        if (::renameat2(AT_FDCWD, m_temporary.c_str(), AT_FDCWD, m_path.c_str(), how) != 0) {
            if (errno == EINVAL || errno == ENOSYS) {
                // A file system that can neither swap nor refuse to replace: checked a moment before.
                bool const renamed = ::rename(m_temporary.c_str(), m_path.c_str()) == 0;
                if (!renamed)
                    Fail();
                return renamed;
            }
            // Something came, or went, since the check.
            if (errno == (target.exists ? ENOENT : EEXIST))
                continue;
            Fail();
            return false;
        }
        if (!target.exists)
            return true;
        struct stat displaced
        {};
        if (::lstat(m_temporary.c_str(), &displaced) == 0 && IsSameFile(displaced, target.status)) {
            ::unlink(m_temporary.c_str());
            return true;
        }
        // Another file took the old one's place after the check: it goes back, and is checked in turn. Whatever the
        // temporary name then holds is removed on a failure only where it is the new file.
        struct stat written
        {};
        bool const back = ::renameat2(AT_FDCWD, m_temporary.c_str(), AT_FDCWD, m_path.c_str(), RENAME_EXCHANGE) == 0;
        if (!back || ::fstat(m_descriptor, &written) != 0 || ::lstat(m_temporary.c_str(), &displaced) != 0 ||
            !IsSameFile(written, displaced)) {
            m_temporary.clear();
            m_problem = std::strerror(EAGAIN);
            return false;
        }
    }
    m_problem = std::strerror(EAGAIN);
    return false;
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
