#pragma once

#include <filesystem>
#include <set>

/// The folder in which the OpenCL driver keeps what it compiles. The driver takes it from the environment when it
/// loads, cannot do without it, and ends the process when its disk fills up beneath a compilation.
namespace Raster::DriverCache {

/// Before the driver loads, once: the driver's own folder when it can be used, else one of this user's in the
/// temporary folder, which is traced. Cut files that a crash left there are removed. False when no folder will do.
bool Choose();

/// Empty before `Choose`.
std::filesystem::path const& GetFolder();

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
