/*
 * Removes a symbol from the document's list and has a sub-command detach the nodes linked to it.
 * Do finds the symbol's index and the linked nodes, and Undo and Redo rely on that index and on
 * the stored sub-command instead of searching again. The command's own reference to the symbol
 * lets it be put back later. While it is a preview, Merge can turn it into a later deletion.
 */
#include "commands/shapes/DeleteSymbolCommand.h"

#include "commands/shapes/ShapeNotifications.h"
#include "platform/document/DocumentController.h"
#include "platform/document/NodeProperties.h"
#include "platform/kernel/Rollback.h"

namespace Commands {
namespace {

/// The nodes that are linked to a part of the symbol but have left their instance, as ungrouping can make them.
void CollectStrayParts(Node const& master, std::vector<Kernel::Counted<Node>>& nodes)
{
    for (auto const list : AllChildLists) {
        for (auto const& part : master.GetChildren(list)) {
            // If master M holds part P, a copy of P inside an instance of M has a parent linked to
            // M and is passed over. Once ungrouped, its parent is another node or none, and it is
            // collected.
            std::ranges::copy_if(part->GetLinkedNodes(), std::back_inserter(nodes), [&](Node const* linked) {
                return !linked->GetParent() || linked->GetParent()->GetLinkMaster() != &master;
            });
            // Deeper parts are compared with their own direct parent in the symbol, not with the
            // symbol's root.
            CollectStrayParts(*part, nodes);
        }
    }
}

} // namespace

bool DeleteSymbolCommand::Merge(Kernel::Counted<Command const> later)
{
    auto const other = CachedInterfaceCast<DeleteSymbolCommand>(later);
    if (!IsPreview() || !other)
        return false;
    auto const detach = other->m_detach.empty() ? nullptr : other->m_detach[0]->Clone();
    // A turn that fails after the merge takes the preview back to what it was.
    Kernel::Rollback::Assign(this, m_oldIndex, other->m_oldIndex);
    Kernel::Rollback::Assign(this, m_symbol, other->m_symbol);
    // Has to come before the clear, while the list still holds the earlier preview's sub-command.
    Kernel::Rollback::Keep(this, m_detach);
    m_detach.clear();
    m_detach.Add(CachedInterfaceCast<DetachSymbolCommand>(detach));
    return true;
}

void DeleteSymbolCommand::PostDequeueWithMutableController(Kernel::NonCounted<DocumentController> controller)
{
    DocumentCommand::PostDequeueWithMutableController(controller);
    m_detach.PostDequeueWithMutableController(controller);
}

void DeleteSymbolCommand::PostLoad(Kernel::NonCounted<DocumentController> controller)
{
    m_detach.PostLoad(controller);
    DocumentCommand::PostLoad(controller);
}

void DeleteSymbolCommand::Do()
{
    SetDirection(Direction::Do);
    // Undo must not act on what a stored command says of an earlier run.
    m_oldIndex = NotListed;
    m_detach.clear();
    if (!m_symbol)
        return;

    auto const controller = GetDocumentController();
    // Stops at the first match. In a list A, B, S the symbol S gives index 2, which is where Undo
    // inserts it again.
    for (int index = 0; index < controller->GetSymbolCount() && m_oldIndex == NotListed; ++index) {
        if (controller->GetSymbolAtIndex(index) == m_symbol)
            m_oldIndex = index;
    }
    controller->RemoveSymbolAtIndex(m_oldIndex);
    auto instances = m_symbol->GetLinkedNodes();
    // Detaching the instances alone would leave these nodes linked to a symbol that is no longer
    // listed.
    CollectStrayParts(*m_symbol, instances);
    if (!instances.empty())
        m_detach.Run(Kernel::MakeCounted<DetachSymbolCommand>(Selection::CreateWithNodes(instances)), *this);
}

void DeleteSymbolCommand::Undo()
{
    SetDirection(Direction::Undo);
    // The symbol is back in the list before the sub-command restores the links to it.
    GetDocumentController()->InsertSymbolAtIndex(m_symbol, m_oldIndex);
    m_detach.Undo();
}

void DeleteSymbolCommand::Redo()
{
    SetDirection(Direction::Redo);
    // The list is changed only if the symbol still stands at the remembered index, so that no
    // other symbol is removed in its place. The detaching is redone in either case.
    if (auto const controller = GetDocumentController(); controller->GetSymbolAtIndex(m_oldIndex) == m_symbol)
        controller->RemoveSymbolAtIndex(m_oldIndex);
    m_detach.Redo();
}

void DeleteSymbolCommand::Notify(Kernel::NotificationList& notifications)
{
    Append<SymbolsChangedNotification>(notifications, GetDocumentController());
    m_detach.Notify(notifications);
}

void DeleteSymbolCommand::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("OlIn"_tag, m_oldIndex);
    SaveObjectProperty(out, "SymN"_tag, m_symbol);
    m_detach.SaveSingle(out, "Innr"_tag);
    DocumentCommand::Save(out);
}

bool DeleteSymbolCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    in.LoadType("OlIn"_tag, m_oldIndex);
    LoadNodeProperty(in, "SymN"_tag, m_symbol, NodeKind::Content);
    m_detach.LoadSingle(in, "Innr"_tag);
    return DocumentCommand::Load(in, store, version);
}

} // namespace Commands
