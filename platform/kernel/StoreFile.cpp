#include "platform/kernel/StoreFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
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
    /// False when closing lost what was written.
    bool Close() { return ::close(std::exchange(m_descriptor, -1)) == 0; }

private:
    int m_descriptor;
};

/// name.PID.N.part, so that a later process can tell whether its writer still runs.
std::filesystem::path TemporaryFor(std::filesystem::path const& path)
{
    static std::atomic<unsigned> counter{0};
    auto temporary = path;
    temporary += "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + std::string(TemporaryEnding);
    return temporary;
}

/// Zero when the name is not one of a temporary's.
pid_t WriterOf(std::string const& name)
{
    if (!name.ends_with(TemporaryEnding))
        return 0;
    auto const stem = name.substr(0, name.size() - TemporaryEnding.size());
    auto const counterDot = stem.rfind('.');
    auto const pidDot = counterDot == std::string::npos ? std::string::npos : stem.rfind('.', counterDot - 1);
    if (pidDot == std::string::npos)
        return 0;
    auto const digits = stem.substr(pidDot + 1, counterDot - pidDot - 1);
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return static_cast<pid_t>(std::stol(digits));
}

} // namespace

Contents ReadRegular(std::filesystem::path const& path, std::uintmax_t maxBytes)
{
    // Not blocking, so that opening a FIFO returns at once.
    Descriptor const file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0)
        return {std::nullopt, Reason()};
    struct stat status
    {};
    if (::fstat(file.Get(), &status) != 0)
        return {std::nullopt, Reason()};
    if (!S_ISREG(status.st_mode))
        return {std::nullopt, "not a regular file"};
    auto const size = static_cast<std::uintmax_t>(status.st_size);
    if (size > maxBytes)
        return {std::nullopt, "larger than " + std::to_string(maxBytes) + " bytes"};
    Bytes bytes(size);
    std::size_t done = 0;
    while (done < bytes.size()) {
        auto const read = ::read(file.Get(), bytes.data() + done, bytes.size() - done);
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return {std::nullopt, Reason()};
        if (read == 0)
            return {std::nullopt, "shorter than it was a moment ago"};
        done += static_cast<std::size_t>(read);
    }
    return {std::move(bytes), {}};
}

std::string WriteReplacing(std::filesystem::path const& path, ByteSpan bytes)
{
    auto const temporary = TemporaryFor(path);
    Descriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (file.Get() < 0)
        return Reason();
    auto const fail = [&] {
        auto reason = Reason();
        ::unlink(temporary.c_str());
        return reason;
    };
    for (std::size_t done = 0; done < bytes.size();) {
        auto const written = ::write(file.Get(), bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return fail();
        done += static_cast<std::size_t>(written);
    }
    if (::fsync(file.Get()) != 0 || !file.Close() || ::rename(temporary.c_str(), path.c_str()) != 0)
        return fail();
    return {};
}

void RemoveStaleTemporaries(std::filesystem::path const& folder)
{
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        pid_t const writer = WriterOf(entry->path().filename().string());
        if (writer > 0 && writer != ::getpid() && ::kill(writer, 0) != 0 && errno == ESRCH) {
            std::error_code ignored;
            std::filesystem::remove(entry->path(), ignored);
        }
    }
}

std::optional<FileLock> FileLock::Acquire(std::filesystem::path const& path, std::string& problem)
{
    int const descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        problem = Reason();
        return std::nullopt;
    }
    while (::flock(descriptor, LOCK_EX) != 0) {
        if (errno != EINTR) {
            problem = Reason();
            ::close(descriptor);
            return std::nullopt;
        }
    }
    return FileLock(descriptor);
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
        ::close(m_descriptor); // Which releases the lock.
}

} // namespace Kernel::StoreFile
