/*
 * Stores a decoration mark and a multimap of metadata, in which one key can have several values.
 * Each change first records the old state with Rollback, so that a step can be taken back.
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
        Kernel::Rollback::Keep(this, m_metadata);
        // Adds and never replaces: the same key and value added twice are held twice.
        m_metadata.emplace(key, value);
    }
    void RemoveMetadataValuesForKey(Kernel::String const& key)
    {
        Kernel::Rollback::Keep(this, m_metadata);
        // Drops all the values under the key; an unknown key changes nothing.
        m_metadata.erase(key);
    }

    void CopyTagsFrom(TagInterface const& other)
    {
        // Both members are kept before either is overwritten. The other's metadata replaces what
        // was here and is not merged with it.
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
    std::multimap<Kernel::String, Kernel::String> m_metadata;
};
