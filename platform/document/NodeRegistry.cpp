#include "platform/document/NodeRegistry.h"

#include "platform/document/ArtboardNode.h"
#include "platform/document/SpreadNode.h"
#include "platform/document/TextNode.h"

#include <algorithm>

namespace {

/// A node's priority in the treap: a mix of its address, so that the tree stays shallow whatever the order of the
/// inserts, and the same nodes give the same shape.
std::uint64_t GetPriority(Node const* node) noexcept
{
    auto mixed = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(node));
    mixed ^= mixed >> 33;
    mixed *= 0xff51afd7ed558ccdULL;
    mixed ^= mixed >> 33;
    mixed *= 0xc4ceb9fe1a85ec53ULL;
    return mixed ^ (mixed >> 33);
}

bool IsAbove(Node const* one, Node const* other) noexcept
{
    auto const first = GetPriority(one);
    auto const second = GetPriority(other);
    return first != second ? first > second : one > other;
}

} // namespace

NodeRegistry::Links& NodeRegistry::LinksOf(Node& node, std::size_t kind) noexcept
{
    // Only text nodes are of the kinds of text, only spreads and artboards of theirs, and they keep those links
    // themselves, so that every other node needs room for one kind alone. Every kind is named, so that a new one cannot
    // fall to another's links unseen.
    auto const text = [&]() -> auto&
    {
        return static_cast<TextNode&>(node).m_textLinks;
    };
    switch (static_cast<RegisteredKind>(kind)) {
    case RegisteredKind::ReadingOrder:
        break;
    case RegisteredKind::SpreadsToSetUp:
        return static_cast<SpreadNode&>(node).m_setUpLinks;
    case RegisteredKind::EnabledArtboards:
        return static_cast<ArtboardNode&>(node).m_artboardLinks;
    case RegisteredKind::TextFrames:
        return text()[0];
    case RegisteredKind::TextWithObjects:
        return text()[1];
    case RegisteredKind::FramesWithTables:
        return text()[2];
    case RegisteredKind::FramesWithHeadings:
        return text()[3];
    }
    return node.m_registryLinks;
}

template <class Test>
void NodeRegistry::Split(Node* root, Test const& test, std::size_t kind, Node*& first, Node*& rest) noexcept
{
    if (!root) {
        first = rest = nullptr;
    } else if (test(*root)) {
        Split(Right(*root, kind), test, kind, Right(*root, kind), rest);
        first = root;
    } else {
        Split(Left(*root, kind), test, kind, first, Left(*root, kind));
        rest = root;
    }
}

Node* NodeRegistry::Join(Node* before, Node* after, std::size_t kind) noexcept
{
    if (!before || !after)
        return before ? before : after;
    if (IsAbove(before, after)) {
        Right(*before, kind) = Join(Right(*before, kind), after, kind);
        return before;
    }
    Left(*after, kind) = Join(before, Left(*after, kind), kind);
    return after;
}

void NodeRegistry::Append(Node*& last, Node& node, std::size_t kind) noexcept
{
    // The nodes of the spine that the new one outranks become its left subtree; each node leaves the spine once, so the
    // whole build passes each node a bounded number of times.
    Node* below = nullptr;
    while (last && IsAbove(&node, last)) {
        Node* const up = Right(*last, kind);
        Right(*last, kind) = below;
        below = std::exchange(last, up);
    }
    Left(node, kind) = below;
    Right(node, kind) = last;
    last = &node;
}

Node* NodeRegistry::Close(Node* last, std::size_t kind) noexcept
{
    Node* below = nullptr;
    while (last) {
        Node* const up = Right(*last, kind);
        Right(*last, kind) = below;
        below = std::exchange(last, up);
    }
    return below;
}

Node* NodeRegistry::Add(Node* root, Node& node, std::size_t kind) noexcept
{
    if (!root || IsAbove(&node, root)) {
        Split(
            root, [&](Node const& each) { return Node::IsBefore(each, node); }, kind, Left(node, kind),
            Right(node, kind));
        return &node;
    }
    auto& side = Node::IsBefore(node, *root) ? Left(*root, kind) : Right(*root, kind);
    side = Add(side, node, kind);
    return root;
}

Node* NodeRegistry::Remove(Node* root, Node& node, std::size_t kind) noexcept
{
    if (!root)
        return nullptr;
    if (root == &node) {
        auto* const joined = Join(Left(node, kind), Right(node, kind), kind);
        Left(node, kind) = Right(node, kind) = nullptr;
        return joined;
    }
    auto& side = Node::IsBefore(node, *root) ? Left(*root, kind) : Right(*root, kind);
    side = Remove(side, node, kind);
    return root;
}

void NodeRegistry::Clear(Node* root, std::size_t kind) noexcept
{
    while (root) {
        Clear(Left(*root, kind), kind);
        Left(*root, kind) = nullptr;
        root = std::exchange(Right(*root, kind), nullptr);
    }
}

void NodeRegistry::CollectWithin(Node* root, Node const& within, std::size_t kind, std::vector<Node*>& found)
{
    while (root) {
        if (Node::IsBefore(*root, within)) {
            root = Right(*root, kind);
        } else if (root->IsWithin(within)) {
            CollectWithin(Left(*root, kind), within, kind, found);
            found.push_back(root);
            root = Right(*root, kind);
        } else {
            root = Left(*root, kind);
        }
    }
}

std::vector<Node*> NodeRegistry::List(RegisteredKind kind, Node const& within) const
{
    std::vector<Node*> found;
    found.reserve(within.CountRegistered(kind));
    CollectWithin(m_roots[static_cast<std::size_t>(kind)], within, static_cast<std::size_t>(kind), found);
    return found;
}

std::size_t NodeRegistry::MeasureHeight(RegisteredKind kind) const
{
    auto const index = static_cast<std::size_t>(kind);
    std::size_t height = 0;
    // Without recursion: a tree that has gone wrong may be as deep as it is long.
    std::vector<std::pair<Node*, std::size_t>> pending;
    if (m_roots[index])
        pending.emplace_back(m_roots[index], 1);
    while (!pending.empty()) {
        auto const [node, level] = pending.back();
        pending.pop_back();
        height = std::max(height, level);
        for (Node* const child : {Left(*node, index), Right(*node, index)}) {
            if (child)
                pending.emplace_back(child, level + 1);
        }
    }
    return height;
}

void NodeRegistry::Insert(RegisteredKind kind, Node& node) noexcept
{
    GetRoot(kind) = Add(GetRoot(kind), node, static_cast<std::size_t>(kind));
}

void NodeRegistry::InsertWithin(RegisteredKind kind, Node& top, Node* members) noexcept
{
    auto const index = static_cast<std::size_t>(kind);
    Node* before = nullptr;
    Node* after = nullptr;
    // None within the node is a member yet, so every member is before it or after all that it holds.
    Split(
        GetRoot(kind), [&](Node const& each) { return Node::IsBefore(each, top); }, index, before, after);
    GetRoot(kind) = Join(Join(before, members, index), after, index);
}

void NodeRegistry::Erase(RegisteredKind kind, Node& node) noexcept
{
    GetRoot(kind) = Remove(GetRoot(kind), node, static_cast<std::size_t>(kind));
}

void NodeRegistry::EraseWithin(RegisteredKind kind, Node& top) noexcept
{
    // The members within the node are one run of the document order.
    auto const index = static_cast<std::size_t>(kind);
    Node* before = nullptr;
    Node* rest = nullptr;
    Node* within = nullptr;
    Node* after = nullptr;
    Split(
        GetRoot(kind), [&](Node const& each) { return Node::IsBefore(each, top); }, index, before, rest);
    Split(
        rest, [&](Node const& each) { return each.IsWithin(top); }, index, within, after);
    Clear(within, index);
    GetRoot(kind) = Join(before, after, index);
}
