/*
 * Holds a decoration flag and a list of key and value pairs for a node. Each public change goes
 * through Rollback, either by a call that makes the change itself or by a Keep before a plain
 * assignment.
 */
#pragma once

#include "platform/kernel/Rollback.h"
#include "platform/kernel/Serialisable.h"
#include "platform/kernel/String.h"

#include <map>

/// What a node tells exporters and assistive tools about itself.
class CORVANE_API TagInterface : public virtual Kernel::Countable
{
public:
    bool GetMarkAsDecoration() const { return m_decoration; }
    void SetMarkAsDecoration(bool decoration) { Kernel::Rollback::Assign(this, m_decoration, decoration); }

    /// In the order in which they were added.
    std::vector<Kernel::String> GetMetadataValuesForKey(Kernel::String const& key) const;
    void AddMetadataValueForKey(Kernel::String const& key, Kernel::String const& value)
    {
        Kernel::Rollback::Emplace(this, m_metadata, std::pair(key, value));
    }
    void RemoveMetadataValuesForKey(Kernel::String const& key)
    {
        // The exchange moves the iterator on to the next entry before the current one is
        // extracted, since extraction invalidates an iterator to the removed entry. A key that is
        // not there ends the loop at once.
        for (auto found = m_metadata.find(key); found != m_metadata.end() && found->first == key;)
            Kernel::Rollback::Extract(this, m_metadata, std::exchange(found, std::next(found)));
    }

    /// Replaces every tag, so it notes them all.
    void CopyTagsFrom(TagInterface const& other)
    {
        // Both members are kept before either is assigned, because afterwards the old values would
        // be gone.
        Kernel::Rollback::Keep(this, m_decoration);
        Kernel::Rollback::Keep(this, m_metadata);
        m_decoration = other.m_decoration;
        m_metadata = other.m_metadata;
    }

protected:
    void SaveTags(Kernel::OutSerialiser& out) const;
    void LoadTags(Kernel::InSerialiser const& in);

private:
    bool m_decoration = false;
    // One key may have several values, and equal pairs may repeat.
    std::multimap<Kernel::String, Kernel::String> m_metadata;
};
