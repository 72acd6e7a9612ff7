#pragma once

#include "platform/document/selection/SelectionCommandBase.h"

class StructureInterface;

/// What a selection command remembers, and saves, about one interface of the nodes that it edits. Only the tree
/// structure has any such state: every other interface is edited in place.
template <class Interface>
class ProxyStateManager;

/// Which node took the place of which.
template <>
class CORVANE_API ProxyStateManager<StructureInterface>
{
public:
    struct CORVANE_API Replacement
    {
        Kernel::Counted<Node> oldNode;
        Kernel::Counted<Node> newNode; ///< Null where the old node was left in place.

        static Kernel::ClassUID GetClassUID() { return "Repl"_tag; }
        void Save(Kernel::OutSerialiser& out) const;
        bool Load(Kernel::InSerialiser const& in);
    };

    std::vector<Replacement>& GetReplacements() { return m_replacements; }

protected:
    void SaveReplacements(Kernel::OutSerialiser& out) const;
    void LoadReplacements(Kernel::InSerialiser const& in);

private:
    std::vector<Replacement> m_replacements;
};

/// Brackets the edit of each object that a selection command visits.
class CORVANE_API SelectionCommandProxyStateManager : public SelectionCommandBase,
                                                      public ProxyStateManager<StructureInterface>
{
public:
    /// Whether the command brackets objects below the selected ones itself. None does.
    virtual bool ManagesSubSelections() const { return false; }
    virtual bool NeedToManage(Kernel::NonCounted<Kernel::Countable> object) const;

    /// Keeps the object alive until the matching RestoreInterfaces, though the edit may take it out of the tree.
    void StoreInterfaces(Kernel::NonCounted<Kernel::Countable> object) { m_stored.emplace_back(object); }
    void RestoreInterfaces(Kernel::NonCounted<Kernel::Countable> object);
    std::size_t CountStoredObjects() const { return m_stored.size(); }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

protected:
    using SelectionCommandBase::SelectionCommandBase;

private:
    std::vector<Kernel::Counted<Kernel::Countable>> m_stored;
};
