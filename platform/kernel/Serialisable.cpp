#include "platform/kernel/Serialisable.h"
#include "platform/kernel/Immortal.h"

#include "platform/kernel/Cast.h"
#include "platform/kernel/Exception.h"

#include <mutex>
#include <unordered_map>

namespace Kernel {

std::atomic<unsigned> Detail::g_classEpoch{0};

namespace {

struct Registry
{
    std::mutex mutex;
    std::vector<ClassProperties const*> ordered;
    std::unordered_map<ClassUID, ClassProperties const*> byIdentifier;
};

/// Not destroyed when the process ends, since threads that go on meanwhile may still create objects by class.
Registry& GetRegistry()
{
    static Immortal<Registry> registry;
    return *registry;
}

} // namespace

ClassProperties::ClassProperties(char const* name, ClassUID uid, Factory factory, unsigned short version,
                                 ClassProperties const* parent, Sharing sharing)
    : m_name(name), m_uid(uid), m_factory(factory), m_version(version), m_parent(parent), m_sharing(sharing)
{
    auto& registry = GetRegistry();
    std::lock_guard const lock(registry.mutex);
    if (!registry.byIdentifier.emplace(uid, this).second)
        throw Exception("Two classes have the identifier " + ToString(uid));
    registry.ordered.push_back(this);
}

ClassProperties::~ClassProperties()
{
    // The registry outlives the process's end, and so do the classes in it: only an unloaded library leaves.
    if (IsProcessEnding())
        return;
    auto& registry = GetRegistry();
    std::lock_guard const lock(registry.mutex);
    registry.byIdentifier.erase(m_uid);
    std::erase(registry.ordered, this);
    ++Detail::g_classEpoch;
}

ClassProperties const* ClassProperties::Find(ClassUID uid)
{
    auto& registry = GetRegistry();
    std::lock_guard const lock(registry.mutex);
    auto const found = registry.byIdentifier.find(uid);
    return found == registry.byIdentifier.end() ? nullptr : found->second;
}

std::vector<ClassProperties const*> ClassProperties::GetAll()
{
    auto& registry = GetRegistry();
    std::lock_guard const lock(registry.mutex);
    return registry.ordered;
}

} // namespace Kernel
