#include "host/CommandLibrary.h"

#include "platform/kernel/Exception.h"
#include "platform/kernel/OpenRegular.h"

#include <fcntl.h>
#include <unistd.h>

#include <dlfcn.h>

CommandLibrary::CommandLibrary(std::filesystem::path const& path)
{
    // The loader would wait on a pipe for ever, and read a device without end. It loads the file that was opened and
    // checked, through its descriptor, not whatever the path names a moment later.
    std::string problem;
    int const descriptor = Kernel::OpenRegular(path, O_RDONLY, problem);
    if (descriptor < 0) {
        throw Kernel::Exception("cannot load the command library: " + path.string() +
                                (problem == "not a regular file" ? " is not a regular file" : ": " + problem));
    }
    auto const platformClasses = Kernel::ClassProperties::GetAll().size();
    m_handle.reset(dlopen(("/proc/self/fd/" + std::to_string(descriptor)).c_str(), RTLD_NOW | RTLD_LOCAL));
    ::close(descriptor);
    if (!m_handle)
        throw Kernel::Exception(Kernel::String("cannot load the command library: ") + dlerror());

    auto const all = Kernel::ClassProperties::GetAll();
    m_classes.assign(all.begin() + static_cast<std::ptrdiff_t>(platformClasses), all.end());
    if (m_classes.empty())
        throw Kernel::Exception(path.string() + " registers no commands");
}

std::filesystem::path CommandLibrary::GetDefaultPath()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "lib/libcorvane-commands.so";
}

void CommandLibrary::Unloader::operator()(void* handle) const
{
    dlclose(handle);
}
