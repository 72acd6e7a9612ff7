#pragma once

#include "platform/kernel/Export.h"
#include "platform/kernel/Stream.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

/// Files that a program keeps for its next runs, which a crash, a full disk, a copy or another process may have left
/// in any state.
namespace Kernel::StoreFile {

/// Writes the bytes under a temporary name of this process's own in the same folder, flushes them to the disk and
/// renames them over the path, so that a crash at any moment leaves the old file or the new one. Empty on success,
/// else the reason, as the system gives it.
CORVANE_API std::string WriteReplacing(std::filesystem::path const& path, ByteSpan bytes);

/// A name beside the path that no other writer uses and no other user can foresee: of this process and a random
/// number, which RemoveStaleTemporaries knows.
CORVANE_API std::filesystem::path GetTemporaryPath(std::filesystem::path const& path);

/// Removes the temporaries that processes which no longer run left in the folder.
CORVANE_API void RemoveStaleTemporaries(std::filesystem::path const& folder);

/// Removes the temporaries of that file alone that processes which no longer run left beside it, for a folder that
/// holds other programs' files too.
CORVANE_API void RemoveStaleTemporariesOf(std::filesystem::path const& path);

/// Makes the folder when it is missing and tries a file in it. Empty when files can be made there, else why not.
CORVANE_API std::string PrepareFolder(std::filesystem::path const& folder);

/// The folder of that name and this user's in the temporary folder, made when it is missing. When what stands there is
/// not a folder of this user's alone, since others could put files in it or take the name first, a new one of this
/// user's alone beside it whose name cannot be guessed. Empty, with the reason, when neither can be had.
CORVANE_API std::filesystem::path PrivateTemporaryFolder(std::string const& name, std::string& problem);

/// An advisory lock on a file, which other processes that ask for it wait for. Held while it lives, and by this
/// process alone: a forked child does not hold it, so the lock goes when this process lets go of it or ends. Two
/// threads of one process do not exclude each other with it.
class CORVANE_API FileLock
{
public:
    struct Attempt;

    /// Creates the file when it is missing, but takes neither a symbolic link nor anything but a regular file. Waits
    /// while another process holds the lock, for at most `maxWait`, and not once this process has begun to end, nor
    /// once `stopWaiting`, asked between tries, says so.
    static Attempt Acquire(std::filesystem::path const& path, std::chrono::milliseconds maxWait,
                           std::function<bool()> const& stopWaiting = {});

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    ~FileLock();

private:
    explicit FileLock(int descriptor) : m_descriptor(descriptor) {}

    int m_descriptor = -1;
};

struct FileLock::Attempt
{
    std::optional<FileLock> lock;
    std::string problem;    ///< Why there is no lock.
    bool waitedOut = false; ///< Another process held it all the while, or this one began to end.
    bool stopped = false;   ///< `stopWaiting` said so while another process held it.
};

} // namespace Kernel::StoreFile
