#pragma once

#include "platform/kernel/Export.h"

#include <filesystem>
#include <set>
#include <string>

/// The folder in which the OpenCL driver keeps what it compiles. The driver takes it from the environment when it
/// loads, cannot do without it, and ends the process when its disk fills up beneath a compilation.
namespace Raster::DriverCache {

/// Why the driver's own folder was not taken, for a caller that says so in its own words.
struct Report
{
    /// As it would be traced, a line; empty when the driver's own folder was taken.
    std::string text;
    /// The environment names no folder for the driver, as it names none for the user's cache.
    bool namesNoFolder = false;
};

/// Before the driver loads, once: the driver's own folder when it can be used, else one of this user's in the
/// temporary folder, which is traced, or given to the report of the first call instead. Cut files that a crash left
/// there are removed. False when no folder will do.
CORVANE_API bool Choose(Report* report = nullptr);

/// Empty before `Choose`.
CORVANE_API std::filesystem::path const& GetFolder();

/// Whether the folder's disk has room for the driver to compile a kernel. The first time it has not, that is traced.
bool HasRoom();

/// Lives while the driver loads. The driver's loading makes an empty temporary at the top of the folder and leaves it
/// there, one more in every process; the empty ones that appeared meanwhile are removed at the end.
class LoadingScope
{
public:
    LoadingScope();
    LoadingScope(LoadingScope const&) = delete;
    LoadingScope& operator=(LoadingScope const&) = delete;
    ~LoadingScope();

private:
    std::set<std::filesystem::path> m_before;
};

} // namespace Raster::DriverCache
