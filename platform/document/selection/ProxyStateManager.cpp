/*
 * Keeps track of what a selection command does to the nodes it edits. The replacements are saved
 * ahead of the base command's own data; the stack of objects under edit is not saved. Each object
 * is pushed before its edit and taken off after it, so nested edits must end in the reverse order
 * of their start.
 */
#include "platform/document/selection/ProxyStateManager.h"

#include "platform/document/NodeProperties.h"
#include "platform/kernel/Properties.h"

void ProxyStateManager<StructureInterface>::Replacement::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "OldN"_tag, oldNode);
    SaveObjectProperty(out, "NewN"_tag, newNode);
}

bool ProxyStateManager<StructureInterface>::Replacement::Load(Kernel::InSerialiser const& in)
{
    LoadNodeProperty(in, "OldN"_tag, oldNode, NodeKind::Content);
    LoadNodeProperty(in, "NewN"_tag, newNode, NodeKind::Content);
    // Neither node is checked, since a replacement without a new node is a valid state.
    return true;
}

void ProxyStateManager<StructureInterface>::SaveReplacements(Kernel::OutSerialiser& out) const
{
    if (!m_replacements.empty())
        SaveClassArrayProperty(out, "@Rpl"_tag, m_replacements);
}

void ProxyStateManager<StructureInterface>::LoadReplacements(Kernel::InSerialiser const& in)
{
    LoadClassArrayProperty(in, "@Rpl"_tag, m_replacements);
}

bool SelectionCommandProxyStateManager::NeedToManage(Kernel::NonCounted<Kernel::Countable> object) const
{
    return CachedInterfaceCast<Node>(object);
}

// Searches from the end, so an object stored twice loses its latest entry first. An object that is
// not stored changes nothing.
void SelectionCommandProxyStateManager::RestoreInterfaces(Kernel::NonCounted<Kernel::Countable> object)
{
    // Anything stored after the object was left there by an exception.
    auto const found = std::find(m_stored.rbegin(), m_stored.rend(), object);
    // The base of a reverse iterator is one past its element, hence the step back. With a, b and c
    // stored, restoring b removes b and c and leaves a.
    if (found != m_stored.rend())
        m_stored.erase(std::prev(found.base()), m_stored.end());
}

void SelectionCommandProxyStateManager::Save(Kernel::OutSerialiser& out) const
{
    SaveReplacements(out);
    SelectionCommandBase::Save(out);
}

bool SelectionCommandProxyStateManager::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store,
                                             unsigned short version)
{
    LoadReplacements(in);
    return SelectionCommandBase::Load(in, store, version);
}
