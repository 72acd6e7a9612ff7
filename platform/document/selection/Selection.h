#pragma once

#include "platform/document/Node.h"
#include "platform/kernel/Cast.h"

#include <optional>
#include <unordered_map>

/// One selected object, with the parts of it that are selected.
class CORVANE_API SelectionItem : public virtual Kernel::Countable
{
public:
    using SubSelections = std::vector<Kernel::Counted<SubSelectable const>>;

    explicit SelectionItem(Kernel::Counted<Selectable> object, SubSelections subSelections = {})
        : m_object(std::move(object)), m_subSelections(std::move(subSelections))
    {}

    Selectable* GetSelectable() const { return m_object; }
    SubSelections const& GetSubSelections() const { return m_subSelections; }
    SubSelections& GetSubSelections() { return m_subSelections; }
    Kernel::Counted<SelectionItem> CloneMutable() const { return Kernel::MakeCounted<SelectionItem>(*this); }

private:
    Kernel::Counted<Selectable> m_object;
    SubSelections m_subSelections;
};

/// An immutable list of selected objects. It may hold a node together with its descendants, and nodes that are out of
/// the tree.
class CORVANE_API Selection : public Kernel::Serialisable
{
    CORVANE_SERIALISABLE(Selection)

    using Items = std::vector<Kernel::Counted<SelectionItem const>>;

    /// Items without an object are left out.
    explicit Selection(Items items = {});
    static Kernel::Counted<Selection const> CreateWithSingleObject(Kernel::Counted<Selectable> const& object);
    static Kernel::Counted<Selection const> CreateWithNodes(std::vector<Kernel::Counted<Node>> const& nodes);

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    auto rbegin() const { return m_items.rbegin(); }
    auto rend() const { return m_items.rend(); }
    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }

    std::vector<Kernel::Counted<Node>> GetNodes() const;
    Kernel::Counted<Node> GetFirstNode() const;

    /// The first selected object that is a T.
    template <class T>
    Kernel::Counted<T> GetFirstOfType() const
    {
        for (auto const& item : m_items) {
            if (auto* const object = CachedInterfaceCast<T>(item->GetSelectable()))
                return object;
        }
        return nullptr;
    }

    /// The same items in document order, a node before its descendants. Objects that are not nodes come last.
    Kernel::Counted<Selection const> GetOrdered() const;

    bool ContainsItem(Selectable const* object) const;
    bool ContainsArtboards() const;
    /// Whether a node serves its parent in a special role, such as wrap shape or caption, rather than as content or
    /// clip.
    bool ContainsSpecialisedChildren() const;
    bool AllSameSpread() const;
    /// The same objects in the same order, with equal sub-selections.
    bool IsEqualTo(Selection const& other) const;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    Items m_items;
    mutable std::optional<Node*> m_firstNode;
};

/// Collects the items of a selection, each object once.
class CORVANE_API MutableSelection : public virtual Kernel::Countable
{
public:
    /// Returns the object's item: the existing one when the object was added before.
    SelectionItem& AddSelectable(Kernel::Counted<Selectable> const& object);

    bool empty() const { return m_items.empty(); }
    Kernel::Counted<Selection const> CloneImmutable() const;
    Kernel::Counted<Selection const> CloneImmutableOrdered() const { return CloneImmutable()->GetOrdered(); }

private:
    std::vector<Kernel::Counted<SelectionItem>> m_items;
    std::unordered_map<Selectable const*, SelectionItem*> m_itemsByObject;
};
