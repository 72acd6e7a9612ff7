/*
 * Looks up metadata by key and stores the tags of a node. The multimap is saved as one flat list
 * in which keys and values alternate, and loading pairs them up again in the same order, so values
 * that share a key keep their sequence.
 */
#include "platform/document/interfaces/TagInterface.h"

#include "platform/kernel/Properties.h"

std::vector<Kernel::String> TagInterface::GetMetadataValuesForKey(Kernel::String const& key) const
{
    std::vector<Kernel::String> values;
    for (auto [entry, end] = m_metadata.equal_range(key); entry != end; ++entry)
        values.push_back(entry->second);
    return values;
}

void TagInterface::SaveTags(Kernel::OutSerialiser& out) const
{
    out.SaveTypeUnlessDefault("@Dec"_tag, m_decoration);
    std::vector<Kernel::String> keysAndValues;
    for (auto const& [key, value] : m_metadata)
        keysAndValues.insert(keysAndValues.end(), {key, value});
    if (!keysAndValues.empty())
        out.SaveTypes("@Met"_tag, keysAndValues);
}

void TagInterface::LoadTags(Kernel::InSerialiser const& in)
{
    in.LoadType("@Dec"_tag, m_decoration);
    std::vector<Kernel::String> keysAndValues;
    in.LoadTypes("@Met"_tag, keysAndValues);
    // Stops before a key that has no value: of five strings, i takes 0 and 2 and the fifth is
    // ignored. Pairs are added to whatever the map already holds.
    for (std::size_t i = 0; i + 1 < keysAndValues.size(); i += 2)
        AddMetadataValueForKey(keysAndValues[i], keysAndValues[i + 1]);
}
