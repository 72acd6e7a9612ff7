#pragma once

#include "platform/kernel/Serialisable.h"

#include <filesystem>

/// The command library, loaded for as long as this object lives. No command may outlive it.
class CommandLibrary
{
public:
    /// Throws Kernel::Exception when the file cannot be loaded, or is not a regular file.
    explicit CommandLibrary(std::filesystem::path const& path);

    /// The library that was built or installed with this program.
    static std::filesystem::path GetDefaultPath();

    /// The classes that loading registered, in order.
    std::vector<Kernel::ClassProperties const*> const& GetClasses() const { return m_classes; }

private:
    struct Unloader
    {
        void operator()(void* handle) const;
    };

    std::unique_ptr<void, Unloader> m_handle;
    std::vector<Kernel::ClassProperties const*> m_classes;
};
