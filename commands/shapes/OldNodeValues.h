#pragma once

#include "platform/document/Node.h"
#include "platform/document/NodeProperties.h"
#include "platform/kernel/Properties.h"

#include <unordered_map>

namespace Commands {

/// The values that each node had before a command, for Undo.
template <class Value>
class OldNodeValues
{
public:
    /// Only the first record counts: a node that is selected twice already has the new value the second time.
    void Record(Kernel::Counted<Node> const& node, std::vector<Value> values)
    {
        if (!m_values.contains(node))
            GetEntry(node) = std::move(values);
    }

    /// None for a node without a record.
    std::vector<Value> Find(Kernel::Counted<Node> const& node) const
    {
        auto const found = m_values.find(node);
        return found == m_values.end() ? std::vector<Value>() : found->second;
    }

    /// As the owner's parallel lists "OldN" and "OldC", with one pair for each value.
    void Save(Kernel::OutSerialiser& out) const
    {
        std::vector<Kernel::Counted<Node>> nodes;
        std::vector<Value> values;
        for (auto const& node : m_order) {
            auto const& own = m_values.at(node);
            nodes.insert(nodes.end(), own.size(), node);
            values.insert(values.end(), own.begin(), own.end());
        }
        SaveObjectArrayProperty(out, "OldN"_tag, nodes);
        out.SaveTypes("OldC"_tag, values);
    }

    /// False when the lists differ in length.
    bool Load(Kernel::InSerialiser const& in)
    {
        std::vector<Kernel::Counted<Node>> nodes;
        std::vector<Value> values;
        LoadNodeArrayProperty(in, "OldN"_tag, nodes, NodeKind::Content);
        in.LoadTypes("OldC"_tag, values);
        if (nodes.size() != values.size())
            return false;
        for (std::size_t i = 0; i < nodes.size(); ++i)
            GetEntry(nodes[i]).push_back(values[i]);
        return true;
    }

private:
    std::vector<Value>& GetEntry(Kernel::Counted<Node> const& node)
    {
        auto const [entry, isNew] = m_values.try_emplace(node);
        if (isNew)
            m_order.push_back(node);
        return entry->second;
    }

    std::unordered_map<Kernel::Counted<Node>, std::vector<Value>> m_values;
    std::vector<Kernel::Counted<Node>> m_order; ///< For saving, which must not depend on addresses.
};

} // namespace Commands
