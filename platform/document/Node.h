#pragma once

#include "platform/document/NodeRegistry.h"
#include "platform/document/interfaces/ExportTaggingInterface.h"
#include "platform/document/interfaces/TagInterface.h"
#include "platform/document/interfaces/TextWrapInterface.h"
#include "platform/document/interfaces/TransformInterface.h"
#include "platform/document/selection/Selectable.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <unordered_map>

class SpreadNode;

namespace Renderer {
class BitmapRenderTarget;
}

/// The lists in which a node keeps its children.
enum class NodeChildListType
{
    Main = 0,
    Clip = 1,
    BoxContents = 2,
    Wrap = 3,
    Pinned = 4,
    Effects = 5,
    Caption = 6,
};

inline constexpr std::array AllChildLists{
    NodeChildListType::Main,   NodeChildListType::Clip,    NodeChildListType::BoxContents, NodeChildListType::Wrap,
    NodeChildListType::Pinned, NodeChildListType::Effects, NodeChildListType::Caption};

/// One object of a document's tree. It owns its children, and not its parent. Each list of children is drawn from its
/// first node to its last, so the last is on top, and "in front of `next`" means earlier in the list, under `next`.
///
/// Its geometry lies in its *base* space; its transform takes that to its *local* space, which is its parent's base
/// space; and the transforms of all its ancestors take that to *spread* space.
class CORVANE_API Node : public Kernel::Serialisable,
                         public Selectable,
                         public TransformInterface,
                         public ExportTaggingInterface,
                         public TagInterface,
                         public TextWrapInterface
{
public:
    using Boxes = std::unordered_map<Node const*, Kernel::RectT<double>>;

    struct NodeRenderOptions;

    ~Node() override;
    Node& operator=(Node const&) = delete;

    Node* GetParent() const { return m_parent; }
    Node* GetNextSibling() const { return m_next; }
    Node* GetPreviousSibling() const { return m_previous; }
    /// The list that holds the node in its parent, or that held it last.
    NodeChildListType GetChildListType() const { return m_listType; }
    /// Constant time, once the list has been counted after its last change; after a change, the count goes on from
    /// the first node that the change moved, and no further than this one.
    std::size_t GetIndexInList() const;
    /// The index that the node keeps, if it is counted: for a check against its place.
    std::optional<std::size_t> GetKeptIndexInList() const;
    /// Grows from the front of the list to its back, with gaps: siblings compare by it in constant time.
    std::uint64_t GetOrderInList() const { return m_order; }
    bool IsWithin(Node const& ancestor) const;
    /// Whether one node comes before the other in document order, each node before its descendants and the lists of
    /// children in the order of AllChildLists. Both lie in one tree.
    static bool IsBefore(Node const& one, Node const& other) noexcept;
    /// The spread that the node is or lies on, if any.
    SpreadNode* GetSpread() const;

    Node* GetFirstChild(NodeChildListType list = NodeChildListType::Main) const { return GetList(list).first; }
    Node* GetLastChild(NodeChildListType list = NodeChildListType::Main) const { return GetList(list).last; }
    bool HasChildren(NodeChildListType list = NodeChildListType::Main) const { return GetFirstChild(list); }
    std::size_t CountChildren(NodeChildListType list = NodeChildListType::Main) const { return GetList(list).count; }
    /// A copy of the list, which stays valid while the tree is edited.
    std::vector<Kernel::Counted<Node>> GetChildren(NodeChildListType list = NodeChildListType::Main) const;

    /// Puts the child in front of `next`, or last when that is null. Changes nothing and returns false unless the
    /// result is a proper tree no deeper than Kernel::MaxTreeDepth: stored commands may ask for anything. Going deeper
    /// refuses the step that asks for it (Kernel::Rollback::Refuse); outside a step, where nothing takes the rest of a
    /// caller's work back, it throws a Kernel::Exception that names the limit.
    bool InsertChild(NodeChildListType list, Kernel::Counted<Node> const& child, Node* next);
    /// Whether InsertChild would take the child once it has left its parent. Going deeper refuses the step, if any.
    bool CanInsertChild(NodeChildListType list, Node const& child, Node const* next) const;
    /// Whether a child of one of this node's children may move into the list in front of `next`, as InsertChild would
    /// take it once it had left: it can hold neither this node nor lie deeper here, so no walk up the tree is needed.
    bool CanRaiseChild(NodeChildListType list, Node const& grandchild, Node const* next) const;
    /// Moves such a child, as RemoveFromParent and InsertChild would. Changes nothing and returns false unless
    /// CanRaiseChild.
    bool RaiseChild(NodeChildListType list, Kernel::Counted<Node> const& grandchild, Node* next);
    /// How many ancestors the node has.
    int GetDepth() const;
    /// How many levels of descendants the node has, counted up to `limit` and then no further.
    int CountLevelsBelow(int limit = Kernel::MaxTreeDepth) const;
    bool AddChildBack(NodeChildListType list, Kernel::Counted<Node> const& child)
    {
        return InsertChild(list, child, nullptr);
    }
    /// Returns the parent's reference to the node.
    Kernel::Counted<Node> RemoveFromParent();

    /// The nodes of the kind within this one, itself included, in document order. Within a document they come from
    /// its registry; elsewhere from a walk of only the branches that hold some.
    std::vector<Node*> ListRegistered(RegisteredKind kind) const;
    /// Whether the node is of the kind as it stands. A class whose answer can change calls UpdateRegistration then.
    virtual bool BelongsTo(RegisteredKind kind) const { return kind == RegisteredKind::ReadingOrder && IsListed(); }
    /// Brings the node's place among the registered ones in line with BelongsTo, as a change that a step takes back.
    void UpdateRegistration(RegisteredKind kind);
    /// How many nodes of the kind the subtree holds, the node included. Constant time.
    std::size_t CountRegistered(RegisteredKind kind) const { return m_registeredBelow[static_cast<std::size_t>(kind)]; }
    /// The kinds of which the subtree holds members, the node included: bit k for the kind whose value is k.
    std::uint8_t GetKindsRegisteredBelow() const { return m_kindsBelow; }

    /// A copy with copies of all descendants, outside the tree.
    Kernel::Counted<Node> Clone() const;

    Geometry::Transform GetBaseToSpreadTransform() const { return GetLocalToSpreadTransform() * GetTransform(); }
    Geometry::Transform GetLocalToSpreadTransform() const;
    Geometry::Transform GetSpreadToBaseTransform() const { return InverseAffineParams(GetBaseToSpreadTransform()); }

    /// Whether the transform, and the node's box with it in the parent's space and in that of every holder above,
    /// would be finite. The parent may be null, or another than the node's own.
    bool StaysFinite(Geometry::Transform const& transform, Node const* parent) const;
    /// Whether a box in the holder's space would be finite there and in the space of every holder above it.
    static bool StaysFinite(Kernel::RectT<double> box, Node const* holder);

    /// The bounds of the geometry in base space; Kernel::EmptyBox when there is none. Unless the node has a box of its
    /// own, that of its main children.
    virtual Kernel::RectT<double> GetBaseBox() const;
    /// True for a class whose GetBaseBox gives its own geometry rather than its children's.
    virtual bool HasOwnBaseBox() const { return false; }
    Kernel::RectT<double> GetLocalBaseBox() const { return GetTransform().ApplyToBox(GetBaseBox()); }
    Kernel::RectT<double> GetSpreadBaseBox() const { return GetBaseToSpreadTransform().ApplyToBox(GetBaseBox()); }
    /// Holds everything that the node and its descendants draw.
    Kernel::RectT<double> GetSpreadVisibleBox() const { return GetVisibleBox(GetLocalToSpreadTransform()); }
    /// Holds at least the spread visible box, for an area to redraw: that box where the node keeps it for where the
    /// node stands, and where the node has only moved since it was kept, the kept box moved with it and widened by
    /// what rounding could make of the difference.
    Kernel::RectT<double> GetSpreadRedrawBox() const;
    /// The same for the node and for each descendant that is drawn, in one walk.
    Boxes MeasureSpreadVisibleBoxes() const;

    /// Draws the node and its descendants on a target whose transform starts from the node's local space. It shows only
    /// where all of its clip children do. Several threads may do this at once.
    void Render(Renderer::BitmapRenderTarget& target, NodeRenderOptions const& options) const;

    Kernel::String const& GetDescription() const { return m_description; }
    void SetUserDescription(Kernel::String description)
    {
        Kernel::Rollback::Assign(this, m_description, std::move(description));
    }
    Kernel::String const& GetGUID() const { return m_guid; }
    void SetGUID(Kernel::String guid) { Kernel::Rollback::Assign(this, m_guid, std::move(guid)); }
    bool IsVisible() const { return m_visible; }
    /// Whether neither the node nor any of its ancestors is hidden.
    bool IsVisibleInDomain() const { return m_visible && (!m_parent || m_parent->IsVisibleInDomain()); }
    void SetVisible(bool visible) { Kernel::Rollback::Assign(this, m_visible, visible); }
    bool IsExcludedFromUngroup() const { return m_excludedFromUngroup; }
    void SetExcludedFromUngroup(bool excluded) { Kernel::Rollback::Assign(this, m_excludedFromUngroup, excluded); }
    virtual bool IsArtboard() const { return false; }

    /// What the node keeps of its boxes, for a check against a fresh measure: the base box, if kept, and the spread
    /// visible box, if kept for where the node stands.
    std::optional<Kernel::RectT<double>> GetKeptBaseBox() const;
    std::optional<Kernel::RectT<double>> GetKeptSpreadVisibleBox() const;

    bool IsPinnedInline() const override { return m_parent && m_listType == NodeChildListType::Pinned; }
    /// The base box, unless the node knows better.
    Kernel::Counted<Geometry::PolyCurveDbl const> CreateDefaultTextWrapCurves() const override;

    /// A node of a symbol's instance is linked to its counterpart in the symbol. Neither owns the other.
    bool IsLinked() const { return m_linkMaster; }
    Node* GetLinkMaster() const { return m_linkMaster; }
    void SetLinkMaster(Node* master);
    /// In the order in which they were linked.
    std::vector<Kernel::Counted<Node>> GetLinkedNodes() const;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

protected:
    Node() = default;
    /// Copies the attributes, but neither the children nor the place in the tree.
    Node(Node const& other);

    /// A copy made by the copy constructor.
    virtual Kernel::Counted<Node> CloneWithoutChildren() const = 0;
    virtual bool CanBeChildOf(Node const& /*parent*/) const { return true; }
    virtual bool CanHaveChild(Node const& /*child*/, NodeChildListType /*list*/) const { return true; }
    /// True for a class whose boxes change only through its setters, each of which calls ForgetBoxes, and through the
    /// transforms and lists of its descendants. A node keeps the boxes that it unites from its descendants only when
    /// all of them are of such classes: a story or a bitmap can change its boxes without its node.
    virtual bool KeepsSteadyBoxes() const { return false; }
    /// After a change of what the node itself draws or measures: its kept boxes and its holders' are measured again.
    void ForgetBoxes() noexcept;
    /// Its holders' kept boxes are measured again, not its own, which lie in its base space.
    void PlacementChanged() override;
    /// After a child has joined or left one of the lists, also when a step is taken back.
    virtual void ChildrenChanged() noexcept {}
    bool CanTakeTransform(Geometry::Transform const& transform) const override
    {
        return StaysFinite(transform, m_parent);
    }
    void OnListingChange() override { UpdateRegistration(RegisteredKind::ReadingOrder); }
    /// The registry that the node keeps for its tree, if it is the root of one that keeps one.
    virtual NodeRegistry* GetOwnRegistry() { return nullptr; }
    /// What the node itself draws, without its children, in the space that the matrix takes its base space to.
    virtual Kernel::RectT<double> GetOwnVisibleBox(Geometry::Transform const& baseToTarget) const;
    /// Draws the node itself and its main children, in base space.
    virtual void RenderContent(Renderer::BitmapRenderTarget& target, NodeRenderOptions const& options) const;
    void RenderChildren(Renderer::BitmapRenderTarget& target, NodeRenderOptions const& options,
                        NodeChildListType list = NodeChildListType::Main) const;

private:
    friend class NodeRegistry;

    struct ChildList
    {
        Kernel::Counted<Node> first;
        Node* last = nullptr;
        std::size_t count = 0;
        /// The first node whose index may be stale, those before it being counted; null when none is.
        mutable Node* unindexed = nullptr;
    };

    ChildList& GetList(NodeChildListType list) { return m_children[static_cast<std::size_t>(list)]; }
    ChildList const& GetList(NodeChildListType list) const { return m_children[static_cast<std::size_t>(list)]; }
    static bool IsDrawn(NodeChildListType list)
    {
        return list != NodeChildListType::Clip && list != NodeChildListType::Wrap;
    }
    Kernel::RectT<double> GetVisibleBox(Geometry::Transform const& localToTarget, Boxes* measured = nullptr) const;

    /// The boxes that a node with children unites from them, so that asking again after no change below costs no walk.
    /// Every change below that bears on them forgets them, up the holders, and any rollback that plays notes back
    /// forgets all of them.
    struct KeptBoxes
    {
        std::uint64_t playbacks = 0; ///< Kernel::Rollback::CountPlaybacks when they were measured
        bool baseKept = false;
        bool visibleKept = false;
        Kernel::RectT<double> base;
        /// The base-to-target matrix for which the visible box was measured, which it depends on.
        Geometry::Transform frame;
        Kernel::RectT<double> visible;
        /// The largest translation and coordinate that measuring the visible box met, which bounds its rounding.
        double magnitude = 0;
    };
    /// Those still kept, if any. Most nodes have none, and ask nothing further: every insert and move comes here.
    KeptBoxes* GetKeptBoxes() const noexcept { return m_keptBoxes ? GetStillKeptBoxes() : nullptr; }
    KeptBoxes* GetStillKeptBoxes() const noexcept;
    /// Room to keep them; null without the memory, when they are measured each time.
    KeptBoxes* MakeKeptBoxes() const noexcept;
    /// Whether the base box, as just measured, may be kept by a holder.
    bool HasSteadyBaseBox() const noexcept;
    /// Forgets what the holder and those above it keep that a change of a child in the list makes stale: the visible
    /// box, and when `baseMoved`, the base box.
    static void ForgetBoxesOf(Node* holder, NodeChildListType list, bool baseMoved) noexcept;
    /// Whether the holder of a child that joins or leaves a list had no other child that bears on its boxes, and so was
    /// measured as a leaf, whose boxes its own holders keep while it keeps none: a box that a holder keeps is then
    /// stale too. Keeps `baseMoved` only where the base box was a leaf's.
    bool WasMeasuredAsLeaf(bool& baseMoved) const noexcept;
    /// Takes every child out, into the list.
    void ReleaseChildren(std::vector<Kernel::Counted<Node>>& released);
    enum class Placement
    {
        Fits,
        Improper,
        TooDeep,
    };
    /// What CanInsertChild finds, without refusing anything.
    Placement FindPlacement(NodeChildListType list, Node const& child, Node const* next) const;
    /// CanInsertChild without the depth, for a tree that a stream or a copy brings whole: loading is not an edit, and
    /// the stream bounds its depth.
    bool IsProperPlace(NodeChildListType list, Node const& child, Node const* next) const;
    /// IsProperPlace for a child that cannot hold this node.
    bool CanTakeChildAt(NodeChildListType list, Node const& child, Node const* next) const;
    /// Links the child, noting that it is to leave again.
    void LinkNoted(NodeChildListType list, Kernel::Counted<Node> const& child, Node* next);
    bool Adopt(NodeChildListType list, Kernel::Counted<Node> const& child, Node* next);
    void Link(NodeChildListType list, Kernel::Counted<Node> const& child, Node* next) noexcept;
    /// Gives a node just linked an order between its neighbours', spacing out those after it where there is no room.
    static void PlaceInOrder(Node& node, ChildList const& list) noexcept;
    /// The next node of a walk in document order that covers the subtree of `top`, or null at its end.
    static Node const* GetNextInWalk(Node const* node, Node const& top, int& depth);

    Node* m_parent = nullptr;
    Node* m_previous = nullptr;
    Kernel::Counted<Node> m_next;
    NodeChildListType m_listType = NodeChildListType::Main;
    // Beside the links that every insert and removal reads, so that a subtree that holds no registered node costs them
    // no more than a test of a byte that they have at hand.
    /// A bit for each kind of which the node is a member.
    std::uint8_t m_registeredKinds = 0;
    /// A bit for each kind of which the subtree holds members: those of m_registeredBelow that are not zero.
    std::uint8_t m_kindsBelow = 0;
    mutable std::size_t m_index = 0;
    std::uint64_t m_order = 0;
    /// At least CountLevelsBelow: raised as descendants arrive and left as they go, so that most inserts need no walk.
    mutable int m_levelsBound = 0;
    /// How many members of each kind the subtree holds, the node included.
    std::array<std::uint32_t, AllRegisteredKinds.size()> m_registeredBelow{};
    std::array<ChildList, AllChildLists.size()> m_children;

    /// Counts the members of the subtree of the child, which has just been linked or is about to leave, in or out of
    /// its ancestors, and of the registry of the tree if it keeps one.
    static void Register(Node& child, bool entering) noexcept;
    bool HoldsRegistered() const noexcept { return m_kindsBelow != 0; }
    /// Adds to the count of the kind in the subtree, and keeps its bit in m_kindsBelow.
    void CountIn(std::size_t kind, std::uint32_t members, bool entering) noexcept
    {
        auto& count = m_registeredBelow[kind];
        count = entering ? count + members : count - members;
        auto const bit = static_cast<std::uint8_t>(1U << kind);
        m_kindsBelow = static_cast<std::uint8_t>(count != 0 ? m_kindsBelow | bit : m_kindsBelow & ~bit);
    }
    void SetRegistered(RegisteredKind kind, bool member) noexcept;
    /// The members of the kind within the node, in document order, found through the counts of its descendants.
    template <class Action>
    void ForEachRegistered(RegisteredKind kind, Action const& action);

    /// The node's place in the registry of its document among the nodes of the reading order. A text node keeps those
    /// of the other kinds.
    NodeRegistry::Links m_registryLinks;

    /// Puts the node back into its master's list between the two, which are next to each other there.
    void LinkBetween(Node* previous, Node* next) noexcept;
    /// Takes the node out of its master's list, which it leaves at once.
    void Unlink() noexcept;

    Node* m_linkMaster = nullptr;
    // The nodes linked to this one are a list through the nodes themselves, so that one joins or leaves it without a
    // cost for the others: deleting a symbol detaches each of its instances.
    Node* m_firstLinked = nullptr;
    Node* m_lastLinked = nullptr;
    Node* m_previousLinked = nullptr;
    Node* m_nextLinked = nullptr;

    mutable std::unique_ptr<KeptBoxes> m_keptBoxes;

    Kernel::String m_description;
    Kernel::String m_guid;
    bool m_visible = true;
    bool m_excludedFromUngroup = false;
};

CORVANE_API void SaveChildListType(Kernel::OutSerialiser& out, Kernel::IDTag tag, NodeChildListType list);
CORVANE_API bool LoadChildListType(Kernel::InSerialiser const& in, Kernel::IDTag tag, NodeChildListType& list);
