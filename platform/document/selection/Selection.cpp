/*
 * Holds an ordered list of selected objects, each with optional parts such as ranges of text, and
 * answers questions about them. Questions about nodes pass over the objects that are not nodes. A
 * MutableSelection gathers one item for each object, and CloneImmutable turns these into a
 * Selection. Load appends to the items already held, so it is meant for an empty selection.
 */
#include "platform/document/selection/Selection.h"

#include "platform/document/NodeProperties.h"
#include "platform/kernel/Properties.h"

#include <unordered_map>
#include <unordered_set>

CORVANE_REGISTER(Selection, "@Sel"_tag);

namespace {

// The selected objects must be the same object, but their parts may be separate objects with equal
// content, which is compared by what they save. The parts' order counts.
bool AreEqual(SelectionItem const* a, SelectionItem const* b)
{
    auto const areEqual = [](SubSelectable const* first, SubSelectable const* second) {
        return first == second || Kernel::SaveArchive(*first) == Kernel::SaveArchive(*second);
    };
    return a->GetSelectable() == b->GetSelectable() &&
           std::ranges::equal(a->GetSubSelections(), b->GetSubSelections(), areEqual);
}

} // namespace

Selection::Selection(Items items) : m_items(std::move(items))
{
    // Other methods call through items without testing them, so null items and items without an
    // object must not get in.
    std::erase_if(m_items, [](auto const& item) { return !item || !item->GetSelectable(); });
}

Kernel::Counted<Selection const> Selection::CreateWithSingleObject(Kernel::Counted<Selectable> const& object)
{
    return Kernel::MakeCounted<Selection>(Items{Kernel::MakeCounted<SelectionItem>(object)});
}

// Keeps the order and any duplicates of the nodes; null ones are dropped by the constructor.
Kernel::Counted<Selection const> Selection::CreateWithNodes(std::vector<Kernel::Counted<Node>> const& nodes)
{
    Items items;
    for (auto const& node : nodes)
        items.push_back(Kernel::MakeCounted<SelectionItem>(node));
    return Kernel::MakeCounted<Selection>(std::move(items));
}

std::vector<Kernel::Counted<Node>> Selection::GetNodes() const
{
    std::vector<Kernel::Counted<Node>> nodes;
    for (auto const& item : m_items) {
        if (auto* const node = CachedInterfaceCast<Node>(item->GetSelectable()))
            nodes.emplace_back(node);
    }
    return nodes;
}

Kernel::Counted<Node> Selection::GetFirstNode() const
{
    // The answer is kept from the first call, so the items must not change after it.
    if (!m_firstNode)
        m_firstNode = GetFirstOfType<Node>().Get();
    return *m_firstNode;
}

// Returns a new selection with the same items, in which a node comes before the nodes below it.
// Several items for one node stay together in their old order.
Kernel::Counted<Selection const> Selection::GetOrdered() const
{
    // The items' nodes and their ancestors form a small tree of their own, which is walked once in document order: a
    // path from the root for each item would cost the tree's depth times their number. Other items come last.
    std::unordered_map<Node const*, std::vector<std::size_t>> itemsAt;
    std::unordered_map<Node const*, std::vector<Node const*>> childrenOf;
    std::unordered_set<Node const*> reached;
    std::vector<Node const*> pending;
    std::vector<std::size_t> others;
    for (std::size_t index = 0; index < m_items.size(); ++index) {
        Node const* const node = CachedInterfaceCast<Node>(m_items[index]->GetSelectable());
        if (!node) {
            others.push_back(index);
            continue;
        }
        itemsAt[node].push_back(index);
        // The climb stops at a node reached before, whose way up is already linked, so no child is
        // entered twice. For items b and c in layer a under root r, b links b to a and a to r, and
        // c adds only itself to a.
        for (Node const* each = node; reached.insert(each).second; each = each->GetParent()) {
            // Each separate tree enters its root once, when the first climb gets there.
            if (!each->GetParent()) {
                pending.push_back(each);
                break;
            }
            childrenOf[each->GetParent()].push_back(each);
        }
    }

    std::ranges::reverse(pending); // the walk takes the tree of the first item first
    Items items;
    items.reserve(m_items.size());
    while (!pending.empty()) {
        Node const* const node = pending.back();
        pending.pop_back();
        // Ancestors that are not selected are walked only to reach what lies below them, and add
        // no item.
        if (auto const found = itemsAt.find(node); found != itemsAt.end()) {
            for (auto const index : found->second)
                items.push_back(m_items[index]);
        }
        if (auto const found = childrenOf.find(node); found != childrenOf.end()) {
            auto& children = found->second;
            // Last first, since the walk takes them from the end.
            std::ranges::sort(children, std::ranges::greater(), [](Node const* child) {
                // The list's type decides first and the place within the list second, so the order
                // of the NodeChildListType values is part of the result. Places 0, 1 and 2 are
                // pushed as 2, 1, 0 and popped as 0, 1, 2.
                return std::pair(child->GetChildListType(), child->GetOrderInList());
            });
            pending.insert(pending.end(), children.begin(), children.end());
        }
    }
    // Objects that are not nodes have no place in a tree and keep their order among themselves.
    for (auto const index : others)
        items.push_back(m_items[index]);
    return Kernel::MakeCounted<Selection>(std::move(items));
}

bool Selection::ContainsItem(Selectable const* object) const
{
    return std::ranges::any_of(m_items, [=](auto const& item) { return item->GetSelectable() == object; });
}

bool Selection::ContainsArtboards() const
{
    return std::ranges::any_of(GetNodes(), [](Node const* node) { return node->IsArtboard(); });
}

bool Selection::ContainsSpecialisedChildren() const
{
    return std::ranges::any_of(GetNodes(), [](Node const* node) {
        auto const list = node->GetChildListType();
        return list != NodeChildListType::Main && list != NodeChildListType::Clip;
    });
}

bool Selection::AllSameSpread() const
{
    auto const nodes = GetNodes();
    // The first node is read only inside the test, which does not run for an empty list, so a
    // selection without nodes counts as being on the same spread.
    return std::ranges::all_of(nodes, [&](Node const* node) { return node->GetSpread() == nodes[0]->GetSpread(); });
}

// The order of the items counts: the same objects selected in another order make an unequal
// selection.
bool Selection::IsEqualTo(Selection const& other) const
{
    return std::ranges::equal(m_items, other.m_items, AreEqual);
}

void Selection::Save(Kernel::OutSerialiser& out) const
{
    out.SaveClassArray("Itms"_tag, "Item"_tag, 1, m_items, [](Kernel::OutSerialiser& nested, auto const& item) {
        SaveObjectProperty(nested, "Objc"_tag, Kernel::Counted<Selectable>(item->GetSelectable()));
        if (!item->GetSubSelections().empty())
            SaveObjectArrayProperty(nested, "Subs"_tag, item->GetSubSelections());
    });
}

bool Selection::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    auto const items = in.LoadClasses("Itms"_tag, "Item"_tag);
    // A selection saved without items is valid and loads as empty.
    if (!items)
        return true;
    for (auto const& item : *items) {
        Kernel::Counted<Selectable> object;
        SelectionItem::SubSelections subSelections;
        // Only what lies on a spread can be selected, and a spread, which then holds what is added into the selection.
        LoadObjectProperty(item, "Objc"_tag, object, [](Selectable const& selectable) {
            auto const* const node = CachedInterfaceCast<Node const>(&selectable);
            return !node || IsNodeOfKind(*node, NodeKind::Holder);
        });
        LoadObjectArrayProperty(item, "Subs"_tag, subSelections);
        // A part that came back null must go, because comparing selections dereferences the parts.
        std::erase(subSelections, nullptr);
        // An item whose object is missing or was refused is dropped together with its parts, and
        // the rest still loads.
        if (object)
            m_items.push_back(Kernel::MakeCounted<SelectionItem>(object, std::move(subSelections)));
    }
    return true;
}

// Adding an object again returns its existing item, so all parts of one object gather in one
// place. The returned reference outlasts growth of the list, since the item itself is allocated
// separately.
SelectionItem& MutableSelection::AddSelectable(Kernel::Counted<Selectable> const& object)
{
    // The lookup creates an empty entry for a new object, and the test below then fills it and the
    // list with the same item.
    auto& item = m_itemsByObject[object];
    if (!item)
        item = m_items.emplace_back(Kernel::MakeCounted<SelectionItem>(object));
    return *item;
}

Kernel::Counted<Selection const> MutableSelection::CloneImmutable() const
{
    Selection::Items items;
    items.reserve(m_items.size());
    // Each item is cloned, so that later changes through a reference from AddSelectable do not
    // reach the finished selection.
    for (auto const& item : m_items)
        items.push_back(item->CloneMutable());
    return Kernel::MakeCounted<Selection>(std::move(items));
}
