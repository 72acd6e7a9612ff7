#pragma once

#include "platform/document/Node.h"
#include "platform/kernel/Notification.h"

#include <unordered_map>
#include <unordered_set>

/// A command that can say which nodes it added.
class CORVANE_API NewNodesCommandInterface : public virtual Kernel::Countable
{
public:
    virtual ~NewNodesCommandInterface() = default;
    virtual void GetNewNodes(std::vector<Kernel::Counted<Node>>& nodes) const = 0;
    /// Whether new nodes that replace others already carry those nodes' children.
    virtual bool GetKeepChildrenLEGACY() const { return false; }
};

/// Edits the tree for a command and keeps a journal per node, from which the edits can be taken back. A step that fails
/// part-way leaves the journal as it found it, ready to be tried again: each change of it is noted on its own.
/// An edit that would not give a proper tree, or lacks a node, changes nothing and returns false.
/// An edit inside an instance of a symbol detaches the whole instance first, where the detach answer is true, so that
/// no instance that claims its link differs from its master. Undo links it again with RelinkInstances.
class CORVANE_API StructureCommandHelper : public NewNodesCommandInterface
{
public:
    enum class Edit
    {
        Permanent, ///< The node enters or leaves the document.
        Move,      ///< Half of a move: the node stays in the document. Inserting takes it from where it still is.
    };

    bool InsertChildBefore(Node* parent, Node* node, Node* sibling, Edit edit = Edit::Permanent);
    bool InsertChildAfter(Node* parent, Node* node, Node* sibling, Edit edit = Edit::Permanent);
    /// The back of a list is drawn last, on top of its siblings; the front is drawn first, under them.
    bool AddChildBack(Node* parent, NodeChildListType list, Node* node, Edit edit = Edit::Permanent);
    bool AddChildFront(Node* parent, NodeChildListType list, Node* node, Edit edit = Edit::Permanent);
    /// Inserts after the predecessor or, without one, at the front of the list that held the node last.
    bool PutBack(Node* parent, Node* node, Node* predecessor);
    /// The chains of holders that a run of RaiseChildBefore has freed of instances already.
    struct RaiseWalks
    {
        bool aroundParent = false;
        bool aroundGroup = false;
    };
    /// A move of a child of one of the parent's children in front of the sibling, as InsertChildBefore with
    /// Edit::Move makes it, for a step that moves the children of one group up beside it in a run: the caller has
    /// found that the node's box stays finite in the parent, and the chain of holders is walked once for the run.
    bool RaiseChildBefore(Node* parent, Node* node, Node* sibling, RaiseWalks& walks);
    bool RemoveFromParent(Node* node, Edit edit = Edit::Permanent);
    /// Removes the node only while it is a child of the parent: a stored record acts only where it was recorded.
    bool RemoveChild(Node* parent, Node* node, Edit edit = Edit::Permanent);
    /// The selection is left as it is.
    void RemoveChildren(Node* parent, NodeChildListType list);
    bool ReplaceNode(Node* node, Node* replacement);
    /// Announces a move, so that both parents are reported whatever comes of it.
    void PlanMove(Node* node, Node* futureParent);

    /// Whether an edit of this node, or of a child list of it, detaches the instance that holds it.
    virtual bool ShouldDetachLinksOnEdit(Kernel::Counted<Kernel::Countable const> const& /*node*/) const
    {
        return true;
    }
    /// For an edit of the node itself rather than of the tree, such as new curves: detaches the instance that holds it.
    void DetachForEdit(Node* node);
    /// Links the instances that the edits detached again, the last first. Undo calls it once its edits are taken back.
    void RelinkInstances();
    /// The detached nodes and their masters, which a loaded command links again on Undo.
    void SaveDetachedLinks(Kernel::OutSerialiser& out) const;
    void LoadDetachedLinks(Kernel::InSerialiser const& in);

    /// Take back a node's last edit, when it is of the kind named.
    void UndoAdd(Node* node);
    void UndoRemove(Node* node);

    /// The journal is not saved. A loaded command calls ForgetJournal and undoes from its own fields instead.
    bool IsJournalLost() const { return m_journalLost; }
    void ForgetJournal();

    /// Reports the nodes whose children have changed since the last call.
    void Notify(Kernel::NotificationList& notifications);
    void GetNewNodes(std::vector<Kernel::Counted<Node>>& nodes) const override;

private:
    struct Entry
    {
        bool added = false;
        Edit edit = Edit::Permanent;
        NodeChildListType list = NodeChildListType::Main;
        Kernel::Counted<Node> parent;
        Kernel::Counted<Node> next;
    };

    bool Insert(Node* parent, NodeChildListType list, Node* node, Node* next, Edit edit);
    /// Detaches the outermost linked node around `node`, and all that is linked below it.
    void DetachInstanceAround(Node* node);
    void Detach(Node& node);
    void Record(Node& node, Entry entry);
    /// The node's entries, if it has any.
    std::vector<Entry>* FindEntries(Node* node);
    void UndoLastEntry(Node& node, std::vector<Entry>& entries);
    void NoteChangedParent(Node* parent);

    std::unordered_map<Kernel::Counted<Node>, std::vector<Entry>, std::hash<Kernel::Counted<Node>>, std::equal_to<>>
        m_journal;
    bool m_journalLost = false;
    std::vector<Kernel::Counted<Node>> m_addedNodes;
    std::unordered_set<Node const*> m_addedSet;
    std::vector<Kernel::Counted<Node>> m_detachedNodes;
    std::vector<Kernel::Counted<Node>> m_detachedMasters; ///< What each of m_detachedNodes was linked to.
    std::vector<Kernel::Counted<Node>> m_changedParents;
    std::unordered_set<Node const*> m_changedSet;
};
