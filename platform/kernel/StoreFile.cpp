#include "platform/kernel/StoreFile.h"

#include "platform/kernel/OpenRegular.h"
#include "platform/kernel/ProcessEnd.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Kernel::StoreFile {
namespace {

constexpr std::string_view TemporaryEnding = ".part";

std::string Reason()
{
    return std::strerror(errno);
}

class Descriptor
{
public:
    explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
    Descriptor(Descriptor const&) = delete;
    Descriptor& operator=(Descriptor const&) = delete;
    ~Descriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }

    int Get() const { return m_descriptor; }
    int Release() { return std::exchange(m_descriptor, -1); }

private:
    int m_descriptor;
};

/// Of a temporary's name: its writer, and where its ending begins.
struct TemporaryName
{
    pid_t writer = 0; ///< Zero when the name is not one of a temporary's.
    std::size_t ending = 0;
};

TemporaryName ParseTemporary(std::string const& name)
{
    if (!name.ends_with(TemporaryEnding))
        return {};
    auto const stem = name.substr(0, name.size() - TemporaryEnding.size());
    auto const counterDot = stem.rfind('.');
    auto const pidDot =
        counterDot == std::string::npos || counterDot == 0 ? std::string::npos : stem.rfind('.', counterDot - 1);
    if (pidDot == std::string::npos)
        return {};
    auto const digits = stem.substr(pidDot + 1, counterDot - pidDot - 1);
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return {};
    return {static_cast<pid_t>(std::stol(digits)), pidDot};
}

/// The temporary's name of that file with its ending. A name that leaves no room for the ending within what the file
/// system takes of one name is cut, at a character.
std::string NameWithEnding(std::string name, std::string const& ending)
{
    if (name.size() + ending.size() > NAME_MAX) {
        name.resize(NAME_MAX - ending.size());
        auto const isFollowing = [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; };
        while (!name.empty() && isFollowing(name.back()))
            name.pop_back();
        if (!name.empty() && (static_cast<unsigned char>(name.back()) & 0x80) != 0)
            name.pop_back();
    }
    return name + ending;
}

/// Whether the writer of a temporary has ended, so that no one will finish it.
bool IsLeft(pid_t writer)
{
    return writer > 0 && writer != ::getpid() && ::kill(writer, 0) != 0 && errno == ESRCH;
}

/// Removes those temporaries in the folder, of writers that have ended, whose names the test takes.
void RemoveLeft(std::filesystem::path const& folder,
                std::function<bool(std::string const&, TemporaryName const&)> const& isOurs)
{
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        auto const name = entry->path().filename().string();
        auto const temporary = ParseTemporary(name);
        if (IsLeft(temporary.writer) && isOurs(name, temporary)) {
            std::error_code ignored;
            std::filesystem::remove(entry->path(), ignored);
        }
    }
}

/// 64 bits that no other process can foresee.
std::string MakeUnforeseeable()
{
    std::uint64_t value = 0;
    auto* const bytes = reinterpret_cast<std::uint8_t*>(&value);
    std::size_t done = 0;
    while (done < sizeof value) {
        auto const got = ::getrandom(bytes + done, sizeof value - done, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    if (done < sizeof value) {
        std::random_device device;
        value = (std::uint64_t{device()} << 32) | device();
    }
    std::array<char, 17> text{};
    std::snprintf(text.data(), text.size(), "%016llx", static_cast<unsigned long long>(value));
    return text.data();
}

} // namespace

// name.PID.RANDOM.part, so that a later process can tell whether its writer still runs, and another user cannot take
// the name first.
std::filesystem::path GetTemporaryPath(std::filesystem::path const& path)
{
    auto const ending = "." + std::to_string(::getpid()) + "." + MakeUnforeseeable() + std::string(TemporaryEnding);
    auto temporary = path;
    temporary.replace_filename(NameWithEnding(path.filename().string(), ending));
    return temporary;
}

std::string WriteReplacing(std::filesystem::path const& path, ByteSpan bytes)
{
    // As every file that the library writes, so that what is not a regular file at the path is refused and left.
    File file;
    if (file.Open(path.string()) && file.Write(bytes) == bytes.size() && file.Close())
        return {};
    return file.GetProblem();
}

void RemoveStaleTemporaries(std::filesystem::path const& folder)
{
    RemoveLeft(folder, [](std::string const&, TemporaryName const&) { return true; });
}

void RemoveStaleTemporariesOf(std::filesystem::path const& path)
{
    auto const folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    RemoveLeft(folder, [&](std::string const& name, TemporaryName const& temporary) {
        // The temporary's own ending, from the writer's number on, put on the file's name as its writer put it.
        return name == NameWithEnding(path.filename().string(), name.substr(temporary.ending));
    });
}

std::string PrepareFolder(std::filesystem::path const& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        // The system calls a link that leads nowhere a file that exists.
        for (auto part = folder; !part.empty() && part != part.parent_path(); part = part.parent_path()) {
            std::error_code ignored;
            if (std::filesystem::is_symlink(std::filesystem::symlink_status(part, ignored)) &&
                !std::filesystem::exists(part, ignored))
                return (part == folder ? "" : part.string() + ": ") + std::string("a symbolic link to nothing");
        }
        return error.message();
    }
    auto const probe = GetTemporaryPath(folder / "probe");
    Descriptor file(::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (file.Get() < 0)
        return Reason();
    ::unlink(probe.c_str());
    return {};
}

std::filesystem::path PrivateTemporaryFolder(std::string const& name, std::string& problem)
{
    std::error_code error;
    auto const folder = std::filesystem::temp_directory_path(error) / (name + "-" + std::to_string(::getuid()));
    if (error) {
        problem = error.message();
        return {};
    }
    ::mkdir(folder.c_str(), 0700);
    auto const isPrivate = [](std::filesystem::path const& path) {
        struct stat status
        {};
        return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::getuid() &&
               (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
    };
    if (isPrivate(folder))
        return folder;
    // Anyone may have taken the name first; one that no one can guess is made this user's alone, or one that an earlier
    // run made is taken again, since no one else can make a folder that is this user's alone.
    auto const stem = folder.filename().string() + "-";
    constexpr std::size_t RandomLength = 6;
    for (std::filesystem::directory_iterator entry(folder.parent_path(), error), end; !error && entry != end;
         entry.increment(error)) {
        auto const name = entry->path().filename().string();
        if (name.size() == stem.size() + RandomLength && name.starts_with(stem) && isPrivate(entry->path()))
            return entry->path();
    }
    auto pattern = folder.string() + "-" + std::string(RandomLength, 'X');
    if (!::mkdtemp(pattern.data())) {
        problem = pattern + ": " + Reason();
        return {};
    }
    return pattern;
}

FileLock::Attempt FileLock::Acquire(std::filesystem::path const& path, std::chrono::milliseconds maxWait,
                                    std::function<bool()> const& stopWaiting)
{
    std::string problem;
    Descriptor file(OpenRegular(path, O_RDWR | O_CREAT | O_NOFOLLOW, problem));
    if (file.Get() < 0)
        return {std::nullopt, problem};
    auto const deadline = std::chrono::steady_clock::now() + maxWait;
    auto pause = std::chrono::milliseconds(5);
    // A record lock is the process's own, where a lock on the open file would be shared with every child forked while
    // it is held, and kept by them after this process has let go.
    struct flock whole
    {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    while (::fcntl(file.Get(), F_SETLK, &whole) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EACCES && errno != EAGAIN)
            return {std::nullopt, Reason()};
        if (IsProcessEnding())
            return {std::nullopt, "the process ends", true};
        if (stopWaiting && stopWaiting())
            return {std::nullopt, {}, false, true};
        if (std::chrono::steady_clock::now() >= deadline)
            return {std::nullopt,
                    "another process has held " + path.string() + " for more than " +
                        std::to_string(std::chrono::duration_cast<std::chrono::seconds>(maxWait).count()) + " s",
                    true};
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(100));
    }
    return {FileLock(file.Release()), {}};
}

FileLock::FileLock(FileLock&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    std::swap(m_descriptor, other.m_descriptor);
    return *this;
}

FileLock::~FileLock()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor); // Which releases the lock, as would closing any other descriptor of the file here.
}

} // namespace Kernel::StoreFile
