#pragma once

#include "platform/kernel/Counted.h"

#include <mutex>
#include <vector>

namespace Kernel {

/// Something that the application keeps for the user, outside any document.
class CORVANE_API Property : public virtual Countable
{};

/// Properties in the order in which they were added. It is used through a session.
class PropertyCollection
{
public:
    std::vector<Counted<Property const>> const& GetLeaves() const { return m_leaves; }
    void AddLeaf(Counted<Property const> property) { m_leaves.push_back(std::move(property)); }
    void Clear() { m_leaves.clear(); }

private:
    friend class MutablePropertyCollectionSession;

    std::mutex m_mutex;
    std::vector<Counted<Property const>> m_leaves;
};

/// Has a collection to itself for its lifetime.
class MutablePropertyCollectionSession
{
public:
    explicit MutablePropertyCollectionSession(PropertyCollection& collection)
        : m_collection(collection), m_lock(collection.m_mutex)
    {}

    PropertyCollection& GetPropertyCollection() const { return m_collection; }

private:
    PropertyCollection& m_collection;
    std::lock_guard<std::mutex> m_lock;
};

} // namespace Kernel
