#pragma once

#include "platform/kernel/Export.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class Node;

/// The kinds of node that a document lists as they enter and leave its tree, so that what looks for them costs what it
/// finds rather than what the tree holds.
enum class RegisteredKind : std::uint8_t
{
    TextFrames = 0,   ///< every text node: each frame of each story
    ReadingOrder = 1, ///< the nodes that the reading order lists: with an article number, or included untagged
    /// the text nodes whose story holds glyphs without a character: fields, index marks, anchors
    TextWithObjects = 2,
    // The text nodes whose story may hold tables of contents, or paragraphs of a named style: at least those that
    // hold some, as the story's flow keeps them.
    FramesWithTables = 3,
    FramesWithHeadings = 4,
    /// the spreads whose slice page has not been given its first export settings
    SpreadsToSetUp = 5,
    EnabledArtboards = 6,
};

inline constexpr std::array AllRegisteredKinds{RegisteredKind::TextFrames,         RegisteredKind::ReadingOrder,
                                               RegisteredKind::TextWithObjects,    RegisteredKind::FramesWithTables,
                                               RegisteredKind::FramesWithHeadings, RegisteredKind::SpreadsToSetUp,
                                               RegisteredKind::EnabledArtboards};

/// The nodes of each kind in a document's tree, in document order. They form a search tree of their own, through links
/// in the nodes, so that one joins or leaves it in logarithmic time and without memory: the notes that take a step
/// back must not need any. The tree's own insert and remove keep it, and a node whose kind changes tells it through
/// Node::UpdateRegistration; a subtree outside a document only counts its members, and they join when it does.
class CORVANE_API NodeRegistry
{
public:
    /// A member's place in the search tree of its kind.
    struct Links
    {
        Node* left = nullptr;
        Node* right = nullptr;
    };

    NodeRegistry() = default;
    NodeRegistry(NodeRegistry const&) = delete;
    NodeRegistry& operator=(NodeRegistry const&) = delete;

    /// The members of the kind that lie within the node, itself included, in document order.
    std::vector<Node*> List(RegisteredKind kind, Node const& within) const;
    /// The first member of the kind in document order for which the test holds, or null; it stops there.
    template <class Test>
    Node* FindFirst(RegisteredKind kind, Test const& test) const;
    /// How many levels the search tree of the kind has: each look-up costs as many steps, so checks that it stays
    /// shallow, whatever the order in which its members came, ask for this.
    std::size_t MeasureHeight(RegisteredKind kind) const;

private:
    friend class Node;

    void Insert(RegisteredKind kind, Node& node) noexcept;
    /// Puts in every member of the kind in the subtree of the node, which has just joined the tree, at once: they are
    /// one run of the document order, given as a tree that Append and Close have built.
    void InsertWithin(RegisteredKind kind, Node& top, Node* members) noexcept;
    void Erase(RegisteredKind kind, Node& node) noexcept;
    /// Every member of the kind in the subtree of the node, which is about to leave the tree.
    void EraseWithin(RegisteredKind kind, Node& top) noexcept;

    // The search tree, a treap whose priorities come from the nodes' addresses. Each function takes the kind's index.
    static Links& LinksOf(Node& node, std::size_t kind) noexcept;
    static Node*& Left(Node& node, std::size_t kind) noexcept { return LinksOf(node, kind).left; }
    static Node*& Right(Node& node, std::size_t kind) noexcept { return LinksOf(node, kind).right; }
    static Node* Add(Node* root, Node& node, std::size_t kind) noexcept;
    static Node* Remove(Node* root, Node& node, std::size_t kind) noexcept;
    static Node* Join(Node* before, Node* after, std::size_t kind) noexcept;
    /// Builds a search tree of nodes that come in document order, in time linear in their number and without memory:
    /// `last` is the last node so far, and the right links of the tree's right spine lead up from it while it grows.
    static void Append(Node*& last, Node& node, std::size_t kind) noexcept;
    /// The root of the tree that Append has built, with the right links of its spine leading down again.
    static Node* Close(Node* last, std::size_t kind) noexcept;
    /// Splits the tree into the nodes for which the test holds, which come first in document order, and the others.
    template <class Test>
    static void Split(Node* root, Test const& test, std::size_t kind, Node*& first, Node*& rest) noexcept;
    static void CollectWithin(Node* root, Node const& within, std::size_t kind, std::vector<Node*>& found);
    static void Clear(Node* root, std::size_t kind) noexcept;

    Node*& GetRoot(RegisteredKind kind) noexcept { return m_roots[static_cast<std::size_t>(kind)]; }

    std::array<Node*, AllRegisteredKinds.size()> m_roots{};
};

template <class Test>
Node* NodeRegistry::FindFirst(RegisteredKind kind, Test const& test) const
{
    // In order, without recursion: the left spine of each subtree waits on the stack, which is as deep as the tree.
    auto const index = static_cast<std::size_t>(kind);
    std::vector<Node*> pending;
    for (Node* node = m_roots[index]; node || !pending.empty();) {
        if (node) {
            pending.push_back(node);
            node = Left(*node, index);
            continue;
        }
        node = pending.back();
        pending.pop_back();
        if (test(*node))
            return node;
        node = Right(*node, index);
    }
    return nullptr;
}
