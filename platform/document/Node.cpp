#include "platform/document/Node.h"

#include "platform/document/SpreadNode.h"
#include "platform/kernel/Exception.h"
#include "platform/kernel/Properties.h"
#include "platform/kernel/Rollback.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory_resource>
#include <new>
#include <optional>

namespace {

constexpr Kernel::EnumSerialiser<NodeChildListType> ChildLists{"ChLs"_tag, AllChildLists.front(), AllChildLists.back()};

/// Where a node's frame has turned or mirrored since its box was kept, that box turned with it: every box below is a
/// box of mapped corners widened by a line's reach, which goes with the determinant, so a change that keeps lengths
/// maps what the node covered onto what it covers, and the box of the turned box holds it. Up to rounding, which the
/// margin takes, as for a move. None for a change that does not keep lengths, or a frame too near to flat to tell.
std::optional<Kernel::RectT<double>> TurnKeptBox(Geometry::Transform const& was, Geometry::Transform const& now,
                                                 Kernel::RectT<double> const& box, double magnitude)
{
    double const det = was.Determinant();
    double const size = std::max({std::abs(was.xx), std::abs(was.xy), std::abs(was.yx), std::abs(was.yy)});
    if (!(std::abs(det) >= 1e-6 * size * size))
        return std::nullopt;
    // The linear part of the change, now's times the inverse of was's.
    double const xx = (now.xx * was.yy - now.xy * was.yx) / det;
    double const xy = (now.xy * was.xx - now.xx * was.xy) / det;
    double const yx = (now.yx * was.yy - now.yy * was.yx) / det;
    double const yy = (now.yy * was.xx - now.yx * was.xy) / det;
    constexpr double Orthonormal = 1e-9;
    if (!(std::abs(xx * xx + yx * yx - 1) <= Orthonormal && std::abs(xy * xy + yy * yy - 1) <= Orthonormal &&
          std::abs(xx * xy + yx * yy) <= Orthonormal))
        return std::nullopt;
    Geometry::Transform const change{xx, xy, now.tx - (xx * was.tx + xy * was.ty),
                                     yx, yy, now.ty - (yx * was.tx + yy * was.ty)};
    constexpr double RoundingMargin = 1e-8;
    double const margin =
        RoundingMargin * (magnitude + std::abs(was.tx) + std::abs(was.ty) + std::abs(now.tx) + std::abs(now.ty));
    auto const turned = change.ApplyToBox(box);
    Kernel::RectT<double> const bound{turned.left - margin, turned.top - margin, turned.right + margin,
                                      turned.bottom + margin};
    if (!Kernel::IsFinite(bound))
        return std::nullopt;
    return bound;
}

/// "@Ch0" to "@Ch6".
Kernel::IDTag GetTag(NodeChildListType list)
{
    return Kernel::IDTag{static_cast<std::uint32_t>("@Ch0"_tag) + static_cast<std::uint32_t>(list)};
}

} // namespace

Node::Node(Node const& other)
    : Kernel::Countable(), Kernel::Serialisable(), Selectable(), TransformInterface(other),
      ExportTaggingInterface(other), TagInterface(other), TextWrapInterface(other), m_description(other.m_description),
      m_guid(other.m_guid), m_visible(other.m_visible), m_excludedFromUngroup(other.m_excludedFromUngroup)
{
    SetLinkMaster(other.m_linkMaster);
    UpdateRegistration(RegisteredKind::ReadingOrder);
}

Node::~Node()
{
    // Every descendant that dies with the node is released here, one at a time: had each child released its own, a deep
    // tree would recurse as deep as it is, and a long list as long as it is, since each child owns the next. One that
    // something else still holds keeps its children.
    std::vector<Kernel::Counted<Node>> released;
    ReleaseChildren(released);
    while (!released.empty()) {
        auto node = std::move(released.back());
        released.pop_back();
        if (node.IsUnique())
            node->ReleaseChildren(released);
    }
    // Not noted: a step taken back cannot bring the node back, so its master's list must not get it back either.
    if (m_linkMaster)
        Unlink();
    for (Node* linked = m_firstLinked; linked; linked = std::exchange(linked->m_nextLinked, nullptr)) {
        linked->m_linkMaster = nullptr;
        linked->m_previousLinked = nullptr;
    }
}

void Node::ReleaseChildren(std::vector<Kernel::Counted<Node>>& released)
{
    for (auto& list : m_children) {
        while (list.last) {
            auto child = list.last->RemoveFromParent();
            // A destructor cannot fail: without memory to put the child off, it goes now, with its own children.
            try {
                released.push_back(std::move(child));
            } catch (std::bad_alloc const&) {
                child = nullptr;
            }
        }
    }
}

std::size_t Node::GetIndexInList() const
{
    if (!m_parent)
        return 0;
    auto const& list = m_parent->GetList(m_listType);
    if (Node const* const from = list.unindexed; from && from->m_order <= m_order) {
        std::size_t index = from->m_previous ? from->m_previous->m_index + 1 : 0;
        for (Node const* node = from; node != m_next.Get(); node = node->m_next)
            node->m_index = index++;
        list.unindexed = m_next.Get();
    }
    return m_index;
}

std::optional<std::size_t> Node::GetKeptIndexInList() const
{
    if (!m_parent)
        return std::nullopt;
    Node const* const from = m_parent->GetList(m_listType).unindexed;
    if (from && from->m_order <= m_order)
        return std::nullopt;
    return m_index;
}

bool Node::IsWithin(Node const& ancestor) const
{
    Node const* node = this;
    while (node && node != &ancestor)
        node = node->m_parent;
    return node;
}

bool Node::IsBefore(Node const& one, Node const& other) noexcept
{
    auto const depthOf = [](Node const* node) {
        int depth = 0;
        for (; node->m_parent; node = node->m_parent)
            ++depth;
        return depth;
    };
    Node const* first = &one;
    Node const* second = &other;
    int firstDepth = depthOf(first);
    int secondDepth = depthOf(second);
    for (; firstDepth > secondDepth; --firstDepth)
        first = first->m_parent;
    for (; secondDepth > firstDepth; --secondDepth)
        second = second->m_parent;
    if (first == second) // one holds the other
        return first == &one && &one != &other;
    while (first->m_parent != second->m_parent) {
        first = first->m_parent;
        second = second->m_parent;
    }
    if (first->m_listType != second->m_listType)
        return first->m_listType < second->m_listType;
    return first->m_order < second->m_order;
}

SpreadNode* Node::GetSpread() const
{
    for (auto* node = const_cast<Node*>(this); node; node = node->m_parent) {
        if (auto* const spread = CachedInterfaceCast<SpreadNode>(node))
            return spread;
    }
    return nullptr;
}

std::vector<Node*> Node::ListRegistered(RegisteredKind kind) const
{
    if (!CountRegistered(kind))
        return {};
    auto* top = const_cast<Node*>(this);
    while (top->m_parent)
        top = top->m_parent;
    if (auto const* const registry = top->GetOwnRegistry())
        return registry->List(kind, *this);
    std::vector<Node*> found;
    found.reserve(CountRegistered(kind));
    const_cast<Node*>(this)->ForEachRegistered(kind, [&](Node& member) { found.push_back(&member); });
    return found;
}

template <class Action>
void Node::ForEachRegistered(RegisteredKind kind, Action const& action)
{
    auto const index = static_cast<std::size_t>(kind);
    auto const bit = static_cast<std::uint8_t>(1U << index);
    // The first node from `from` on, and then from the start of each later list of the parent, that holds a member.
    auto const nextHolding = [bit](Node const& parent, std::size_t list, Node* from) -> Node* {
        for (;;) {
            for (Node* child = from; child; child = child->m_next.Get()) {
                if (child->m_kindsBelow & bit)
                    return child;
            }
            if (++list == AllChildLists.size())
                return nullptr;
            from = parent.m_children[list].first.Get();
        }
    };
    Node* node = this;
    for (;;) {
        if (node->m_registeredKinds & bit)
            action(*node);
        if (Node* const child = nextHolding(*node, 0, node->m_children[0].first.Get())) {
            node = child;
            continue;
        }
        for (;; node = node->m_parent) {
            if (node == this)
                return;
            if (Node* const sibling =
                    nextHolding(*node->m_parent, static_cast<std::size_t>(node->m_listType), node->m_next.Get())) {
                node = sibling;
                break;
            }
        }
    }
}

void Node::Register(Node& child, bool entering) noexcept
{
    Node* top = &child;
    for (Node* holder = child.m_parent; holder; holder = holder->m_parent) {
        for (std::size_t kind = 0; kind < AllRegisteredKinds.size(); ++kind) {
            if (auto const members = child.m_registeredBelow[kind])
                holder->CountIn(kind, members, entering);
        }
        top = holder;
    }
    auto* const registry = top->GetOwnRegistry();
    if (!registry)
        return;
    for (auto const kind : AllRegisteredKinds) {
        if (!child.CountRegistered(kind))
            continue;
        if (!entering) {
            registry->EraseWithin(kind, child);
            continue;
        }
        // A tree of the subtree's members first, spliced in whole: one by one, each would search the registry.
        auto const index = static_cast<std::size_t>(kind);
        Node* last = nullptr;
        child.ForEachRegistered(kind, [&](Node& member) noexcept { NodeRegistry::Append(last, member, index); });
        registry->InsertWithin(kind, child, NodeRegistry::Close(last, index));
    }
}

void Node::SetRegistered(RegisteredKind kind, bool member) noexcept
{
    auto const index = static_cast<std::size_t>(kind);
    auto const bit = static_cast<std::uint8_t>(1U << index);
    if (static_cast<bool>(m_registeredKinds & bit) == member)
        return;
    m_registeredKinds ^= bit;
    Node* top = this;
    for (Node* holder = this; holder; holder = holder->m_parent) {
        holder->CountIn(index, 1, member);
        top = holder;
    }
    if (auto* const registry = top->GetOwnRegistry())
        member ? registry->Insert(kind, *this) : registry->Erase(kind, *this);
}

void Node::UpdateRegistration(RegisteredKind kind)
{
    bool const member = BelongsTo(kind);
    bool const was = m_registeredKinds & (1U << static_cast<std::size_t>(kind));
    if (member == was)
        return;
    Kernel::Rollback::Note(this, [this, kind, was]() noexcept { SetRegistered(kind, was); });
    SetRegistered(kind, member);
}

std::vector<Kernel::Counted<Node>> Node::GetChildren(NodeChildListType list) const
{
    std::vector<Kernel::Counted<Node>> children;
    children.reserve(CountChildren(list));
    for (Node* child = GetFirstChild(list); child; child = child->m_next)
        children.emplace_back(child);
    return children;
}

namespace {

std::string DescribeTooDeep()
{
    return "A node is not inserted: the tree would have more levels than MaxTreeDepth (" +
           std::to_string(Kernel::MaxTreeDepth) + ")";
}

} // namespace

Node::Placement Node::FindPlacement(NodeChildListType listType, Node const& child, Node const* next) const
{
    // One walk up tells both whether this node lies within the child and how many ancestors it has.
    int ancestors = -1;
    for (Node const* node = this; node; node = node->m_parent, ++ancestors) {
        if (node == &child)
            return Placement::Improper;
    }
    if (!CanTakeChildAt(listType, child, next))
        return Placement::Improper;
    int const room = Kernel::MaxTreeDepth - ancestors - 1;
    if (room >= 0 && (child.m_levelsBound <= room || child.CountLevelsBelow(room) <= room))
        return Placement::Fits;
    return Placement::TooDeep;
}

bool Node::CanInsertChild(NodeChildListType listType, Node const& child, Node const* next) const
{
    auto const placement = FindPlacement(listType, child, next);
    if (placement == Placement::TooDeep)
        Kernel::Rollback::Refuse(DescribeTooDeep() + "\n");
    return placement == Placement::Fits;
}

bool Node::IsProperPlace(NodeChildListType listType, Node const& child, Node const* next) const
{
    return !IsWithin(child) && CanTakeChildAt(listType, child, next);
}

bool Node::CanTakeChildAt(NodeChildListType listType, Node const& child, Node const* next) const
{
    if (!child.CanBeChildOf(*this) || !CanHaveChild(child, listType))
        return false;
    return !next || (next != &child && next->m_parent == this && next->m_listType == listType);
}

bool Node::CanRaiseChild(NodeChildListType listType, Node const& grandchild, Node const* next) const
{
    return grandchild.m_parent && grandchild.m_parent->m_parent == this && CanTakeChildAt(listType, grandchild, next);
}

bool Node::RaiseChild(NodeChildListType listType, Kernel::Counted<Node> const& grandchild, Node* next)
{
    if (!grandchild || !CanRaiseChild(listType, *grandchild, next))
        return false;
    grandchild->RemoveFromParent();
    LinkNoted(listType, grandchild, next);
    return true;
}

int Node::GetDepth() const
{
    int depth = 0;
    for (Node const* node = m_parent; node; node = node->m_parent)
        ++depth;
    return depth;
}

int Node::CountLevelsBelow(int limit) const
{
    int levels = 0;
    int depth = 0;
    for (Node const* node = this; node && levels <= limit; node = GetNextInWalk(node, *this, depth))
        levels = std::max(levels, depth);
    if (levels <= limit)
        m_levelsBound = levels;
    return std::min(levels, limit + 1);
}

Node const* Node::GetNextInWalk(Node const* node, Node const& top, int& depth)
{
    auto const firstChildFrom = [](Node const& parent, std::size_t list) -> Node const* {
        for (; list < AllChildLists.size(); ++list) {
            if (Node const* const child = parent.m_children[list].first)
                return child;
        }
        return nullptr;
    };
    if (Node const* const child = firstChildFrom(*node, 0)) {
        ++depth;
        return child;
    }
    for (; node != &top; node = node->m_parent, --depth) {
        if (node->m_next)
            return node->m_next;
        if (Node const* const cousin = firstChildFrom(*node->m_parent, static_cast<std::size_t>(node->m_listType) + 1))
            return cousin;
    }
    return nullptr;
}

bool Node::InsertChild(NodeChildListType listType, Kernel::Counted<Node> const& child, Node* next)
{
    if (!child || child->m_parent)
        return false;
    // FindPlacement makes Adopt's checks.
    auto const placement = FindPlacement(listType, *child, next);
    if (placement == Placement::TooDeep) {
        // A caller outside a step would otherwise carry on with a tree that lacks what it meant to insert.
        if (!Kernel::Rollback::IsOpen())
            throw Kernel::Exception(DescribeTooDeep());
        Kernel::Rollback::Refuse(DescribeTooDeep() + "\n");
    }
    if (placement != Placement::Fits)
        return false;
    LinkNoted(listType, child, next);
    return true;
}

bool Node::Adopt(NodeChildListType listType, Kernel::Counted<Node> const& child, Node* next)
{
    if (!child || child->m_parent || !IsProperPlace(listType, *child, next))
        return false;
    LinkNoted(listType, child, next);
    return true;
}

void Node::LinkNoted(NodeChildListType listType, Kernel::Counted<Node> const& child, Node* next)
{
    // Taken back by the opposite edit, which finds the tree as this one leaves it. The note need not hold the child:
    // it holds this node, whose list holds the child again by then.
    Kernel::Rollback::Note(this, [child = child.Get()]() noexcept { child->RemoveFromParent(); });
    Link(listType, child, next);
}

void Node::Link(NodeChildListType listType, Kernel::Counted<Node> const& child, Node* next) noexcept
{
    auto& list = GetList(listType);
    child->m_parent = this;
    child->m_listType = listType;
    child->m_previous = std::exchange(next ? next->m_previous : list.last, child);
    child->m_next = std::exchange(child->m_previous ? child->m_previous->m_next : list.first, child);
    ++list.count;
    PlaceInOrder(*child, list);
    // Those in front of it keep their indices.
    if (!list.unindexed || list.unindexed->m_order > child->m_order)
        list.unindexed = child.Get();
    if (child->HoldsRegistered())
        Register(*child, true);
    ChildrenChanged();
    ForgetBoxesOf(this, listType, true);
    for (Node *holder = this, *below = child; holder && holder->m_levelsBound <= below->m_levelsBound;
         below = std::exchange(holder, holder->m_parent))
        holder->m_levelsBound = below->m_levelsBound + 1;
}

void Node::PlaceInOrder(Node& node, ChildList const& list) noexcept
{
    constexpr std::uint64_t appendStep = std::uint64_t{1} << 32;
    constexpr auto top = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t const low = node.m_previous ? node.m_previous->m_order : 0;
    std::uint64_t const high = node.m_next ? node.m_next->m_order : top;
    if (high - low >= 2) {
        // Near the predecessor, so that a run of inserts in front of one node, as an ungroup makes, uses the room
        // after it a step at a time rather than halving it each time.
        auto const step = std::min(appendStep, (high - low) / 2);
        node.m_order = node.m_previous || !node.m_next ? low + step : high - step;
        return;
    }
    // Spaces out the fewest followers whose orders are dense, the j-th of them being reached once it lies more than
    // j * j above the node's predecessor: each insert then costs little on average, wherever it goes.
    std::uint64_t reached = 1;
    Node* follower = node.m_next;
    while (follower && follower->m_order - low <= reached * reached) {
        follower = follower->m_next;
        ++reached;
    }
    std::uint64_t const end = follower ? follower->m_order : top;
    if (!follower && end - low <= reached * reached) {
        // The list has reached the top of the range: all of it is spread out again.
        std::uint64_t const spacing = top / (list.count + 1);
        std::uint64_t order = 0;
        for (Node* each = list.first; each; each = each->m_next)
            each->m_order = order += spacing;
        return;
    }
    std::uint64_t const gap = (end - low) / reached;
    std::uint64_t order = low;
    for (Node* each = node.m_next; each != follower; each = each->m_next)
        each->m_order = order += gap;
    node.m_order = low + gap / 2;
}

Kernel::Counted<Node> Node::RemoveFromParent()
{
    if (!m_parent)
        return nullptr;
    Kernel::Rollback::Note(m_parent, [self = Kernel::Counted<Node>(this), parent = m_parent, list = m_listType,
                                      next = m_next]() noexcept { parent->Link(list, self, next); });
    if (HoldsRegistered())
        Register(*this, false);
    ForgetBoxesOf(m_parent, m_listType, true);
    auto& list = m_parent->GetList(m_listType);
    if (!list.unindexed || list.unindexed->m_order >= m_order)
        list.unindexed = m_next.Get();
    (m_next ? m_next->m_previous : list.last) = m_previous;
    auto self = std::exchange(m_previous ? m_previous->m_next : list.first, std::move(m_next));
    --list.count;
    std::exchange(m_parent, nullptr)->ChildrenChanged();
    m_previous = nullptr;
    return self;
}

Kernel::Counted<Node> Node::Clone() const
{
    auto copy = CloneWithoutChildren();
    if (!copy)
        return nullptr;
    for (auto const list : AllChildLists) {
        for (Node const* child = GetFirstChild(list); child; child = child->m_next)
            copy->Adopt(list, child->Clone(), nullptr); // no deeper than what it copies
    }
    return copy;
}

Geometry::Transform Node::GetLocalToSpreadTransform() const
{
    return m_parent ? m_parent->GetBaseToSpreadTransform() : Geometry::Transform::Identity();
}

bool Node::StaysFinite(Geometry::Transform const& transform, Node const* parent) const
{
    return Kernel::IsFinite(transform) && StaysFinite(transform.ApplyToBox(GetBaseBox()), parent);
}

bool Node::StaysFinite(Kernel::RectT<double> box, Node const* holder)
{
    for (; Kernel::IsFinite(box); holder = holder->m_parent) {
        if (!holder)
            return true;
        box = holder->GetTransform().ApplyToBox(box);
    }
    return false;
}

Kernel::RectT<double> Node::GetBaseBox() const
{
    if (auto const* const kept = GetKeptBoxes(); kept && kept->baseKept)
        return kept->base;
    auto box = Kernel::EmptyBox;
    bool steady = KeepsSteadyBoxes();
    for (Node const* child = GetFirstChild(); child; child = child->m_next) {
        box = Kernel::UniteBoxes(box, child->GetLocalBaseBox());
        steady = steady && child->HasSteadyBaseBox();
    }
    if (steady && HasChildren()) {
        if (auto* const kept = MakeKeptBoxes()) {
            kept->base = box;
            kept->baseKept = true;
        }
    }
    return box;
}

bool Node::HasSteadyBaseBox() const noexcept
{
    if (!KeepsSteadyBoxes())
        return false;
    if (HasOwnBaseBox() || !HasChildren())
        return true;
    auto const* const kept = GetKeptBoxes();
    return kept && kept->baseKept;
}

Node::KeptBoxes* Node::GetStillKeptBoxes() const noexcept
{
    auto* const kept = m_keptBoxes.get();
    if (auto const playbacks = Kernel::Rollback::CountPlaybacks(); kept->playbacks != playbacks) {
        // A step was taken back, which restores values without their setters.
        kept->playbacks = playbacks;
        kept->baseKept = kept->visibleKept = false;
    }
    return kept;
}

Node::KeptBoxes* Node::MakeKeptBoxes() const noexcept
{
    if (!m_keptBoxes)
        m_keptBoxes.reset(new (std::nothrow) KeptBoxes{});
    return GetKeptBoxes();
}

void Node::ForgetBoxes() noexcept
{
    if (auto* const kept = GetKeptBoxes())
        kept->baseKept = kept->visibleKept = false;
    ForgetBoxesOf(m_parent, m_listType, true);
}

void Node::PlacementChanged()
{
    ForgetBoxesOf(m_parent, m_listType, true);
}

void Node::ForgetBoxesOf(Node* holder, NodeChildListType list, bool baseMoved) noexcept
{
    // A holder keeps its boxes only while each child that bears on them keeps its own, so the walk ends at the first
    // holder that keeps none that the change bears on. Clip and wrap children bear on neither box.
    for (bool first = true; holder && IsDrawn(list); list = holder->m_listType, holder = holder->m_parent) {
        baseMoved = baseMoved && list == NodeChildListType::Main;
        auto* const kept = holder->GetKeptBoxes();
        bool forgot = false;
        if (kept && kept->visibleKept) {
            kept->visibleKept = false;
            forgot = true;
        }
        if (kept && baseMoved && kept->baseKept) {
            kept->baseKept = false;
            forgot = true;
        }
        if (!forgot && !(std::exchange(first, false) && holder->WasMeasuredAsLeaf(baseMoved)))
            return;
        baseMoved = baseMoved && !holder->HasOwnBaseBox();
    }
}

bool Node::WasMeasuredAsLeaf(bool& baseMoved) const noexcept
{
    if (!KeepsSteadyBoxes())
        return false;
    // The child that changes is still, or already, in its list.
    std::size_t drawn = 0;
    for (auto const list : AllChildLists)
        drawn += IsDrawn(list) ? CountChildren(list) : 0;
    baseMoved = baseMoved && CountChildren() <= 1;
    return drawn <= 1 || baseMoved;
}

std::optional<Kernel::RectT<double>> Node::GetKeptBaseBox() const
{
    if (auto const* const kept = GetKeptBoxes(); kept && kept->baseKept)
        return kept->base;
    return std::nullopt;
}

std::optional<Kernel::RectT<double>> Node::GetKeptSpreadVisibleBox() const
{
    if (auto const* const kept = GetKeptBoxes(); kept && kept->visibleKept && kept->frame == GetBaseToSpreadTransform())
        return kept->visible;
    return std::nullopt;
}

Kernel::RectT<double> Node::GetSpreadRedrawBox() const
{
    auto const frame = GetBaseToSpreadTransform();
    if (auto const* const kept = GetKeptBoxes(); kept && kept->visibleKept) {
        auto const& was = kept->frame;
        if (was == frame || kept->visible == Kernel::EmptyBox)
            return kept->visible;
        // A move leaves the linear part of every matrix below as it was, bit for bit, and so every product and every
        // reach of a line: only the sums with translations round otherwise, each within an ulp of what the measure
        // met, a few times for each level.
        if (was.xx == frame.xx && was.xy == frame.xy && was.yx == frame.yx && was.yy == frame.yy) {
            constexpr double RoundingMargin = 1e-9;
            double const dx = frame.tx - was.tx;
            double const dy = frame.ty - was.ty;
            double const margin = RoundingMargin * (kept->magnitude + std::abs(dx) + std::abs(dy));
            auto const& box = kept->visible;
            Kernel::RectT<double> const moved{box.left + dx - margin, box.top + dy - margin, box.right + dx + margin,
                                              box.bottom + dy + margin};
            if (Kernel::IsFinite(moved))
                return moved;
        } else if (auto const turned = TurnKeptBox(was, frame, kept->visible, kept->magnitude)) {
            return *turned;
        }
    }
    return GetVisibleBox(GetLocalToSpreadTransform());
}

Kernel::RectT<double> Node::GetOwnVisibleBox(Geometry::Transform const& baseToTarget) const
{
    return baseToTarget.ApplyToBox(GetBaseBox());
}

Node::Boxes Node::MeasureSpreadVisibleBoxes() const
{
    Boxes boxes;
    GetVisibleBox(GetLocalToSpreadTransform(), &boxes);
    return boxes;
}

Kernel::RectT<double> Node::GetVisibleBox(Geometry::Transform const& localToTarget, Boxes* measured) const
{
    // A walk with a frame for each level rather than a recursion, which would go as deep as the tree.
    struct Frame
    {
        Node const* node;
        Geometry::Transform baseToTarget;
        Kernel::RectT<double> box;
        std::size_t nextList = 0;
        Node const* child = nullptr;
        bool kept = false;   ///< the box is the one the node kept
        bool steady = false; ///< a holder may keep a box made with this one
        bool drawsChildren = false;
        double magnitude = 0;
    };
    // A measure of every node's box walks them all, and keeps none: it may run beside a drawing.
    bool const keeps = !measured;
    auto const magnitudeOf = [](Geometry::Transform const& matrix, Kernel::RectT<double> const& box) {
        double magnitude = std::max(std::abs(matrix.tx), std::abs(matrix.ty));
        if (box != Kernel::EmptyBox)
            magnitude =
                std::max({magnitude, std::abs(box.left), std::abs(box.top), std::abs(box.right), std::abs(box.bottom)});
        return magnitude;
    };
    auto const enter = [&](Node const& node, Geometry::Transform const& parentBaseToTarget) {
        auto const baseToTarget = parentBaseToTarget * node.GetTransform();
        if (keeps) {
            if (auto const* const kept = node.GetKeptBoxes();
                kept && kept->visibleKept && kept->frame == baseToTarget) {
                return Frame{.node = &node,
                             .baseToTarget = baseToTarget,
                             .box = kept->visible,
                             .nextList = AllChildLists.size(),
                             .kept = true,
                             .steady = true,
                             .drawsChildren = true,
                             .magnitude = kept->magnitude};
            }
        }
        auto const box = node.GetOwnVisibleBox(baseToTarget);
        bool const steady = node.KeepsSteadyBoxes(); // else no holder keeps a box made with this one
        return Frame{.node = &node,
                     .baseToTarget = baseToTarget,
                     .box = box,
                     .steady = steady,
                     .magnitude = keeps && steady ? magnitudeOf(baseToTarget, box) : 0};
    };
    auto const nextDrawnChild = [](Frame& frame) {
        frame.child = frame.child ? frame.child->m_next.Get() : nullptr;
        while (!frame.child && frame.nextList < AllChildLists.size()) {
            auto const list = AllChildLists[frame.nextList++];
            if (IsDrawn(list))
                frame.child = frame.node->GetFirstChild(list);
        }
        return frame.child;
    };

    // The levels of most trees fit beside the walk, which then asks for no memory: every redraw box of a moved node
    // is measured here, before and after the move.
    constexpr std::size_t NearLevels = 8;
    alignas(Frame) std::byte near[NearLevels * sizeof(Frame)];
    std::pmr::monotonic_buffer_resource memory(near, sizeof near);
    std::pmr::vector<Frame> frames(&memory);
    frames.reserve(NearLevels);
    frames.push_back(enter(*this, localToTarget));
    for (;;) {
        if (Node const* const child = nextDrawnChild(frames.back())) {
            frames.back().drawsChildren = true;
            frames.push_back(enter(*child, frames.back().baseToTarget));
            continue;
        }
        auto& done = frames.back();
        auto const [node, box] = std::pair(done.node, done.box);
        bool steady = done.steady;
        if (measured)
            measured->emplace(node, box);
        if (keeps && !done.kept && done.drawsChildren) {
            auto* const kept = steady ? node->MakeKeptBoxes() : nullptr;
            if (kept) {
                kept->frame = done.baseToTarget;
                kept->visible = box;
                kept->magnitude = done.magnitude;
                kept->visibleKept = true;
            }
            steady = kept;
        }
        double const magnitude = done.magnitude;
        frames.pop_back();
        if (frames.empty())
            return box;
        auto& holder = frames.back();
        holder.box = Kernel::UniteBoxes(holder.box, box);
        holder.steady = holder.steady && steady;
        holder.magnitude = std::max(holder.magnitude, magnitude);
    }
}

Kernel::Counted<Geometry::PolyCurveDbl const> Node::CreateDefaultTextWrapCurves() const
{
    auto const box = GetBaseBox();
    return box == Kernel::EmptyBox ? nullptr : Kernel::MakeCounted<Geometry::PolyCurveDbl>(box);
}

std::vector<Kernel::Counted<Node>> Node::GetLinkedNodes() const
{
    std::vector<Kernel::Counted<Node>> linked;
    for (Node* each = m_firstLinked; each; each = each->m_nextLinked)
        linked.emplace_back(each);
    return linked;
}

void Node::SetLinkMaster(Node* master)
{
    Kernel::Rollback::Keep(this, m_linkMaster);
    // Each note holds what it links to, so that nothing it names goes while it may be played back.
    if (m_linkMaster) {
        Kernel::Rollback::Note(this, [this, keep = std::array<Kernel::Counted<Node>, 3>{m_linkMaster, m_previousLinked,
                                                                                        m_nextLinked}]() noexcept {
            m_linkMaster = keep[0];
            LinkBetween(keep[1], keep[2]);
        });
    }
    if (master) {
        Kernel::Rollback::Note(this, [this, keep = Kernel::Counted<Node>(master)]() noexcept {
            (void)keep;
            Unlink();
        });
    }
    if (m_linkMaster)
        Unlink();
    m_linkMaster = master;
    if (master)
        LinkBetween(master->m_lastLinked, nullptr);
}

void Node::LinkBetween(Node* previous, Node* next) noexcept
{
    m_previousLinked = previous;
    m_nextLinked = next;
    (previous ? previous->m_nextLinked : m_linkMaster->m_firstLinked) = this;
    (next ? next->m_previousLinked : m_linkMaster->m_lastLinked) = this;
}

void Node::Unlink() noexcept
{
    (m_previousLinked ? m_previousLinked->m_nextLinked : m_linkMaster->m_firstLinked) = m_nextLinked;
    (m_nextLinked ? m_nextLinked->m_previousLinked : m_linkMaster->m_lastLinked) = m_previousLinked;
    m_previousLinked = m_nextLinked = nullptr;
}

void Node::Save(Kernel::OutSerialiser& out) const
{
    SavePlacement(out);
    SaveTagging(out);
    SaveTags(out);
    SaveTextWrap(out);
    SaveChildListType(out, "@Lst"_tag, m_listType);
    out.SaveTypeUnlessDefault("@Dsc"_tag, m_description);
    out.SaveTypeUnlessDefault("@GID"_tag, m_guid);
    out.SaveTypeUnlessDefault("@Vis"_tag, m_visible, true);
    out.SaveTypeUnlessDefault("@NoU"_tag, m_excludedFromUngroup);
    if (m_linkMaster)
        out.SaveReference("@Lnk"_tag, m_linkMaster);
    // As SaveObjectArrayProperty would write them, without counting each child twice on the way.
    std::vector<Kernel::Serialisable const*> children;
    for (auto const list : AllChildLists) {
        if (!HasChildren(list))
            continue;
        children.clear();
        children.reserve(CountChildren(list));
        for (Node const* child = GetFirstChild(list); child; child = child->m_next)
            children.push_back(child);
        out.SaveObjects(GetTag(list), children, Kernel::HeldBy::Saver);
    }
}

bool Node::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    LoadPlacement(in);
    LoadTagging(in);
    LoadTags(in);
    LoadTextWrap(in);
    LoadChildListType(in, "@Lst"_tag, m_listType);
    in.LoadType("@Dsc"_tag, m_description);
    in.LoadType("@GID"_tag, m_guid);
    in.LoadType("@Vis"_tag, m_visible);
    in.LoadType("@NoU"_tag, m_excludedFromUngroup);
    if (Kernel::Counted<Kernel::Serialisable> master; in.LoadReference("@Lnk"_tag, master))
        SetLinkMaster(CachedInterfaceCast<Node>(master));

    for (auto const list : AllChildLists) {
        std::vector<Kernel::Counted<Node>> children;
        LoadObjectArrayProperty(in, GetTag(list), children);
        for (auto const& child : children) {
            if (in.IsExisting(child) || !Adopt(list, child, nullptr))
                return false;
        }
    }
    ForgetBoxes(); // what was read stands in for the setters
    return true;
}

void SaveChildListType(Kernel::OutSerialiser& out, Kernel::IDTag tag, NodeChildListType list)
{
    out.SaveEnum(tag, list, ChildLists);
}

bool LoadChildListType(Kernel::InSerialiser const& in, Kernel::IDTag tag, NodeChildListType& list)
{
    return in.LoadEnum(tag, list, ChildLists);
}
