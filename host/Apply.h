#pragma once

#include "platform/kernel/Exception.h"
#include "platform/kernel/Serialisable.h"
#include "platform/raster/Format.h"

#include <filesystem>
#include <optional>

/// What `corvane-host apply` was asked to do.
struct ApplyOptions
{
    std::string identifier;
    std::filesystem::path input;
    std::filesystem::path output;
    std::optional<std::string> raw; ///< FORMAT:WxH; without it the files are PNG.
    std::optional<std::string> selection;
    int channels = Raster::AllChannels;
    bool undo = false;
    bool useOpenCL = false;
    int threads = 0; ///< At most this many work at once; 0 is all that the machine has.
};

/// What the command line asked for that cannot be done whatever the files hold, or that names what the picture has not,
/// such as a channel: the host exits as for bad usage.
class UsageException : public Kernel::Exception
{
public:
    using Kernel::Exception::Exception;
};

/// Why `apply` does not run commands of the class, or nothing when it does.
std::optional<std::string> FindWhyNotApplied(Kernel::ClassProperties const& properties);

/// Runs one raster command on a document that has the input as its only layer, and writes that layer. The command
/// library must be loaded. Throws Kernel::Exception, UsageException for bad usage, and then leaves no output.
void Apply(ApplyOptions const& options);
