#pragma once

#include "platform/kernel/CriticalSection.h"
#include "platform/kernel/Immortal.h"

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

/// Kernel texts that are composed on their first request, by any thread, and then stay where they are. They outlive
/// the end of the process, since effects may still run on other threads while it ends.
template <class Key>
class KernelTextCache
{
public:
    template <class Composer>
    char const* Get(Key const& key, Composer const& compose)
    {
        State& state = m_state.Get();
        std::lock_guard const lock(state.lock);
        auto found = state.texts.find(key);
        if (found == state.texts.end())
            found = state.texts.emplace(key, compose()).first;
        return found->second.c_str();
    }

private:
    struct State
    {
        Kernel::CriticalSection lock;
        std::map<Key, std::string> texts;
    };

    Kernel::Immortal<State> m_state;
};

} // namespace Raster
