#include "host/CommandLibrary.h"

#include "platform/kernel/Exception.h"

#include <dlfcn.h>

CommandLibrary::CommandLibrary(std::filesystem::path const& path)
{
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
