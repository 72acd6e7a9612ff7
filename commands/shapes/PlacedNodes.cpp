/*
 * Records where a set of nodes stands in the tree as three parallel arrays, one index per node, so
 * that the nodes can be taken out and later put back under the same parents and after the same
 * siblings. The places come from the constructor or from Load; Insert and Remove read them and
 * change none. Both index all three arrays by position in m_nodes, so loaded arrays must have
 * equal lengths.
 */
#include "commands/shapes/PlacedNodes.h"

namespace Commands {

PlacedNodes::PlacedNodes(std::vector<Kernel::Counted<Node>> nodes) : m_nodes(std::move(nodes))
{
    for (auto const& node : m_nodes) {
        m_parents.emplace_back(node->GetParent());
        m_predecessors.emplace_back(node->GetPreviousSibling());
    }
}

bool PlacedNodes::IsComplete() const
{
    return std::ranges::count(m_nodes, nullptr) == 0 && std::ranges::count(m_parents, nullptr) == 0;
}

bool PlacedNodes::AreDistinct(PlacedNodes const& first, PlacedNodes const& second)
{
    auto nodes = first.m_nodes;
    nodes.insert(nodes.end(), second.m_nodes.begin(), second.m_nodes.end());
    // Nulls go first, or two missing nodes would count as one node named twice.
    std::erase(nodes, nullptr);
    return AreDistinctObjects(nodes);
}

void PlacedNodes::Insert(StructureCommandHelper& helper) const
{
    // A predecessor may come later in the list; its successor then waits for it.
    std::unordered_map<Node const*, std::size_t> waiting;
    for (std::size_t first = 0; first < m_nodes.size(); ++first) {
        if (Node const* const predecessor = m_predecessors[first]; predecessor && !predecessor->GetParent()) {
            waiting.emplace(predecessor, first);
            continue;
        }
        // With B after C and C after A, listed as B, C, the first turn parks B under C. The second
        // puts C back, finds B waiting and puts it back too.
        for (std::size_t i = first; helper.PutBack(m_parents[i], m_nodes[i], m_predecessors[i]);) {
            auto const successor = waiting.extract(m_nodes[i]);
            if (!successor)
                break;
            i = successor.mapped();
        }
    }
}

void PlacedNodes::Remove(StructureCommandHelper& helper) const
{
    for (std::size_t i = 0; i < m_nodes.size(); ++i)
        helper.RemoveChild(m_parents[i], m_nodes[i]);
}

void PlacedNodes::Save(Kernel::OutSerialiser& out, Tags const& tags) const
{
    SaveObjectArrayProperty(out, tags.nodes, m_nodes);
    SaveObjectArrayProperty(out, tags.parents, m_parents);
    SaveObjectArrayProperty(out, tags.predecessors, m_predecessors);
}

bool PlacedNodes::Load(Kernel::InSerialiser const& in, Tags const& tags)
{
    LoadNodeArrayProperty(in, tags.nodes, m_nodes, tags.kind);
    LoadNodeArrayProperty(in, tags.parents, m_parents, NodeKind::Holder);
    LoadNodeArrayProperty(in, tags.predecessors, m_predecessors, NodeKind::Content);
    return m_parents.size() == m_nodes.size() && m_predecessors.size() == m_nodes.size();
}

} // namespace Commands
