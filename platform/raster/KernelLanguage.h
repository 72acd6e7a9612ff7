#pragma once

#include "platform/kernel/CriticalSection.h"

#include <map>
#include <string>

namespace Raster {

/// Languages differ in how one text is nested in another. There are no texts for any value but these.
enum class HardwareKernelLanguage
{
    Structs = 0, ///< C++ for OpenCL: as a static member of a local structure.
    Macros = 1,  ///< OpenCL C: at file level, renamed by macros.
};

constexpr bool HasKernelTexts(HardwareKernelLanguage language)
{
    return language == HardwareKernelLanguage::Structs || language == HardwareKernelLanguage::Macros;
}

/// Kernel texts that are composed on their first request, by any thread, and then stay where they are.
template <class Key>
class KernelTextCache
{
public:
    template <class Composer>
    char const* Get(Key const& key, Composer const& compose)
    {
        std::lock_guard const lock(m_lock);
        auto found = m_texts.find(key);
        if (found == m_texts.end())
            found = m_texts.emplace(key, compose()).first;
        return found->second.c_str();
    }

private:
    Kernel::CriticalSection m_lock;
    std::map<Key, std::string> m_texts;
};

} // namespace Raster
