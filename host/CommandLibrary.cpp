#include "host/CommandLibrary.h"

#include "platform/kernel/Exception.h"

#include <dlfcn.h>

CommandLibrary::CommandLibrary(std::filesystem::path const& path)
{
    // The loader would wait on a pipe for ever, and read a device without end.
    if (std::error_code error; !std::filesystem::is_regular_file(path, error))
        throw Kernel::Exception("cannot load the command library: " + path.string() + " is not a regular file");
    auto const platformClasses = Kernel::ClassProperties::GetAll().size();
    m_handle.reset(dlopen(std::filesystem::absolute(path).c_str(), RTLD_NOW | RTLD_LOCAL));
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
