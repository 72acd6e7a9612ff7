/*
 * Keeps the topics of an index in sorted order, finds them by name and holds the links between
 * related ones. The main table files each topic by its folded sort string or name and then by
 * serial; two look-ups by name, a set of members and a count of serial uses are kept in step with
 * it. The keys are worked out from a topic's fields, so a change of name, sort string or parent
 * first takes the topic out of the tables keyed by it and then files it again. Links are filed by
 * the serials of their two topics, and edits change the tables through Kernel::Rollback.
 */
#include "platform/story/Index.h"

#include "platform/kernel/Exception.h"
#include "platform/kernel/Properties.h"
#include "platform/story/Unicode.h"

#include <unordered_map>

namespace Story {

namespace {

/// What an equal_range gives, to be looped over.
/// A plain pair of iterators: not every compiler that builds this takes a subrange of a map of pairs.
template <class Iterator>
struct IteratorRange
{
    Iterator first;
    Iterator last;
    Iterator begin() const { return first; }
    Iterator end() const { return last; }
};

template <class Iterator>
IteratorRange<Iterator> AsRange(std::pair<Iterator, Iterator> const& range)
{
    // Copies the two iterators, so the pair from equal_range may be a temporary, but the map must
    // keep these entries while the loop runs.
    return {range.first, range.second};
}

/// Compares full names without building them: each holds its parent's, so building them all would cost the square of a
/// chain's depth. Each name is folded once, and full case folding is that of the characters one by one.
class NameMatcher
{
public:
    /// Whether the topic's name with its parents' is the given one, folded.
    bool HasFullName(IndexTopic const* topic, std::string_view folded)
    {
        // Matches from the end. For "fruit: apple", the topic Apple strips "apple" and the
        // separator, and its parent Fruit strips "fruit", which leaves nothing: a match. Text left
        // over at the root means that the given name has more levels than the topic. A null topic
        // matches only the empty name.
        for (; topic; topic = topic->GetParent()) {
            auto const& name = GetFolded(*topic);
            if (!folded.ends_with(name))
                return false;
            folded.remove_suffix(name.size());
            if (!topic->GetParent())
                break;
            if (!folded.ends_with(": "))
                return false;
            folded.remove_suffix(2);
        }
        return folded.empty();
    }

    // Folds a name when it is first asked for and keeps it by the topic's address, so a matcher
    // must not be used across a rename. The reference stays valid as more names are added, because
    // an unordered_map does not move its elements when it rehashes.
    Kernel::String const& GetFolded(IndexTopic const& topic)
    {
        auto [found, isNew] = m_folded.try_emplace(&topic);
        if (isNew)
            found->second = FoldCase(topic.GetName());
        return found->second;
    }

private:
    std::unordered_map<IndexTopic const*, Kernel::String> m_folded;
};

} // namespace

CORVANE_REGISTER(IndexTopic, "@ITp"_tag);
CORVANE_REGISTER(Index, "@Idx"_tag);

// A chain of topics is walked rather than recursed over: a stored index may chain them as deep as the stream holds.

Kernel::String IndexTopic::GetNameWithParents() const
{
    // Gathered from the topic up to its root, then joined from the root down, as in "Fruit: Apple:
    // Cox". The chain holds at least this topic, so it has a last element.
    std::vector<IndexTopic const*> chain;
    for (IndexTopic const* topic = this; topic; topic = topic->m_parent)
        chain.push_back(topic);
    Kernel::String name = chain.back()->m_name;
    for (auto topic = chain.rbegin() + 1; topic != chain.rend(); ++topic)
        name += ": " + (*topic)->m_name;
    return name;
}

bool IndexTopic::IsTransitiveParent(IndexTopic const* ancestor) const
{
    // Starts at the parent, so a topic is not its own ancestor; SetTopicParent tests for that case
    // itself.
    for (IndexTopic const* topic = m_parent; topic; topic = topic->m_parent) {
        if (topic == ancestor)
            return true;
    }
    return false;
}

// Counts the parents above: 0 for a root topic, 1 for its child. This is the depth that
// IsWithinDepth compares with the limit.
int IndexTopic::DistanceToRoot() const
{
    int distance = 0;
    for (IndexTopic const* topic = m_parent; topic; topic = topic->m_parent)
        ++distance;
    return distance;
}

void IndexTopic::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Name"_tag, m_name);
    out.SaveType("Sort"_tag, m_sortString);
    out.SaveType("GUID"_tag, m_guid);
    out.SaveType("Serl"_tag, m_serial);
    SaveObjectProperty(out, "Prnt"_tag, m_parent);
}

bool IndexTopic::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    in.LoadType("Name"_tag, m_name);
    in.LoadType("Sort"_tag, m_sortString);
    in.LoadType("GUID"_tag, m_guid);
    // A serial of 0 means that the topic has none; AddTopic then gives it one.
    in.LoadType("Serl"_tag, m_serial);
    LoadObjectProperty(in, "Prnt"_tag, m_parent);
    return true;
}

std::vector<Kernel::Counted<IndexTopic const>> Index::GetChildren(IndexTopic const* parent) const
{
    std::vector<Kernel::Counted<IndexTopic const>> children;
    // The empty name sorts before all others, so the search lands on the parent's first child, and
    // the walk ends where the parent changes. A null parent lists the root topics. The children
    // come by folded name, without regard to sort strings; SortInOrder puts them in the index's
    // order.
    for (auto each = m_byName.lower_bound(NameKey(parent, {})); each != m_byName.end() && each->first.first == parent;
         ++each)
        children.emplace_back(each->second);
    return children;
}

void Index::SortInOrder(std::vector<Kernel::Counted<IndexTopic const>>& topics)
{
    // Each order is worked out once and kept beside its topic, because GetOrder folds a string and
    // would otherwise do so for every comparison.
    std::vector<std::pair<Order, Kernel::Counted<IndexTopic const>>> ordered;
    ordered.reserve(topics.size());
    for (auto& topic : topics)
        ordered.emplace_back(GetOrder(*topic), std::move(topic));
    // Only the orders are compared, and topics whose orders are equal keep the sequence in which
    // they were given.
    std::ranges::stable_sort(ordered, {}, &decltype(ordered)::value_type::first);
    for (std::size_t each = 0; each < topics.size(); ++each)
        topics[each] = std::move(ordered[each].second);
}

Kernel::Counted<IndexTopic const> Index::FindChild(IndexTopic const* parent, Kernel::String const& name,
                                                   bool matchCase) const
{
    std::vector<IndexTopic const*> found;
    // The key is folded, so the range holds every spelling that differs only in case. With "Apple"
    // and "apple" under one parent, both are candidates unless matchCase is set, which leaves the
    // exact one.
    for (auto const& [key, topic] : AsRange(m_byName.equal_range(NameKey(parent, FoldCase(name))))) {
        if (!matchCase || topic->GetName() == name)
            found.push_back(topic);
    }
    return FindFirstInOrder(found);
}

// Picks the topic that comes first in the index without sorting the candidates; an empty list
// gives null.
IndexTopic const* Index::FindFirstInOrder(std::vector<IndexTopic const*> const& topics) const
{
    IndexTopic const* first = nullptr;
    std::optional<Order> firstOrder;
    for (auto const* topic : topics) {
        auto order = GetOrder(*topic);
        if (firstOrder && order == *firstOrder) {
            // Only topics saved before serials share an order: they stand in the order of their adding.
            for (auto const& [at, each] : AsRange(m_topics.equal_range(order))) {
                // Whichever of the two turns up first in the range is the earlier one. firstOrder
                // stays as it is, since both have the same order.
                if (each == first || each == topic) {
                    first = each;
                    break;
                }
            }
        } else if (!firstOrder || order < *firstOrder) {
            first = topic;
            firstOrder = std::move(order);
        }
    }
    return first;
}

Kernel::Counted<IndexTopic const> Index::FindTopicByName(Kernel::String const& name,
                                                         Kernel::String const& parentName) const
{
    NameMatcher matcher;
    auto const foldedParent = FoldCase(parentName);
    std::vector<IndexTopic const*> found;
    // The look-up by own name gives the candidates at every level, and the chain above each is
    // then checked. "Cox" with the parent name "Fruit: Apple" needs exactly those two levels above
    // it, while an empty parent name finds root topics only.
    for (auto const& [folded, topic] : AsRange(m_byOwnName.equal_range(FoldCase(name)))) {
        if (topic->m_parent ? matcher.HasFullName(topic->m_parent, foldedParent) : foldedParent.empty())
            found.push_back(topic);
    }
    return FindFirstInOrder(found);
}

Kernel::Counted<IndexTopic const> Index::FindTopicByName(Kernel::String const& nameWithParents) const
{
    // The topic's own name is the whole folded name or what follows one of its separators: only topics of those names
    // are asked.
    NameMatcher matcher;
    auto const folded = FoldCase(nameWithParents);
    std::vector<IndexTopic const*> found;
    // For "fruit: apple", own takes the values 0 and 7 and then npos, so topics called "fruit:
    // apple" and then "apple" are tried. The first try matters because a topic's own name may
    // contain the separator. No topic is found twice, as its name equals only one of these
    // endings.
    for (std::size_t own = 0; own != Kernel::String::npos;) {
        for (auto const& [name, topic] : AsRange(m_byOwnName.equal_range(folded.substr(own)))) {
            if (matcher.HasFullName(topic, folded))
                found.push_back(topic);
        }
        own = folded.find(": ", own);
        own = own == Kernel::String::npos ? own : own + 2;
    }
    return FindFirstInOrder(found);
}

bool Index::AddTopic(Kernel::Counted<IndexTopic const> const& topic)
{
    // Refuses null, a topic already present, one whose parent is not in the index and one too
    // deep, so parents must be added before their children. The depth test stands last because it
    // also reports its refusal.
    if (!topic || Contains(topic) || (topic->m_parent && !Contains(topic->m_parent)) ||
        !IsWithinDepth(topic->DistanceToRoot()))
        return false;
    // The serial must be settled before InsertInOrder, which files the topic by it. A topic that
    // already has one keeps it, so after being deleted and added again it still meets the links
    // filed under that serial.
    if (topic->m_serial == 0) {
        auto& serial = const_cast<IndexTopic&>(*topic).m_serial;
        Kernel::Rollback::Assign(topic.Get(), serial, GetLastSerial() + 1);
        // Links of a topic without a serial are filed under 0, so the walk through all links is
        // made only if that serial is in use.
        if (m_serialUses.contains(0))
            RefileLinks(topic);
    }
    InsertInOrder(topic);
    return true;
}

// Takes the topic out of all tables of topics but leaves its links filed; GetRelatedTo passes over
// a related topic that is no longer a member.
void Index::DeleteTopic(IndexTopic const* topic)
{
    if (!Contains(topic))
        return;
    // Topics may share an order, so the entry is picked out by address.
    auto [found, last] = m_topics.equal_range(GetOrder(*topic));
    while (found != last && found->second != topic)
        ++found;
    if (found == last)
        return;
    // The main table's handle goes last, since the steps before it still read the topic's name,
    // parent and serial.
    ForgetName(topic);
    CountSerial(topic->m_serial, false);
    Kernel::Rollback::EraseKey(this, m_members, topic);
    Kernel::Rollback::Extract(this, m_topics, found);
}

namespace {

// Namesakes share a key, so only the entry that holds this very topic is taken out. Nothing
// happens where there is none.
template <class Owner, class Map>
void EraseEntry(Owner const* owner, Map& map, typename Map::key_type const& key, IndexTopic const* topic)
{
    auto [found, last] = map.equal_range(key);
    while (found != last && found->second != topic)
        ++found;
    if (found != last)
        Kernel::Rollback::Extract(owner, map, found);
}

} // namespace

// Must run while the topic still has the name and parent it was filed under, because both keys are
// worked out afresh from them.
void Index::ForgetName(IndexTopic const* topic)
{
    auto folded = FoldCase(topic->m_name);
    EraseEntry(this, m_byName, NameKey(topic->m_parent, folded), topic);
    EraseEntry(this, m_byOwnName, folded, topic);
}

void Index::LearnName(IndexTopic const* topic)
{
    auto folded = FoldCase(topic->m_name);
    Kernel::Rollback::Emplace(this, m_byName, std::pair(NameKey(topic->m_parent, folded), topic));
    Kernel::Rollback::Emplace(this, m_byOwnName, std::pair(std::move(folded), topic));
}

// Counts the topics and link ends that use a serial. An entry exists only while its count is at
// least 1, so its presence alone tells that the serial is in use: the first use adds it, the last
// one to go removes it, and taking away from an unknown serial does nothing.
void Index::CountSerial(std::uint64_t serial, bool more)
{
    auto const found = m_serialUses.find(serial);
    if (more && found == m_serialUses.end())
        Kernel::Rollback::TryEmplace(this, m_serialUses, serial, std::size_t(1));
    else if (more)
        Kernel::Rollback::Assign(this, found->second, found->second + 1);
    else if (found != m_serialUses.end() && found->second == 1)
        Kernel::Rollback::Extract(this, m_serialUses, found);
    else if (found != m_serialUses.end())
        Kernel::Rollback::Assign(this, found->second, found->second - 1);
}

Index::Order Index::GetOrder(IndexTopic const& topic)
{
    // The sort string, if there is one, replaces the name: a topic "The Apple" with the sort
    // string "Apple" and serial 7 is filed as ("apple", 7). The serial puts topics with the same
    // text in a fixed order.
    return {FoldCase(topic.m_sortString.empty() ? topic.m_name : topic.m_sortString), topic.m_serial};
}

void Index::RenameTopic(IndexTopic const* topic, Kernel::String const& name)
{
    SetSortedField(topic, &IndexTopic::m_name, name);
}

void Index::SetSortString(IndexTopic const* topic, Kernel::String const& sortString)
{
    SetSortedField(topic, &IndexTopic::m_sortString, sortString);
}

void Index::SetTopicGUID(IndexTopic const* topic, Kernel::String const& guid)
{
    // No table is keyed by the GUID, so the topic need not be filed again.
    if (auto* const own = FindMutable(topic))
        own->m_guid = guid;
}

bool Index::SetTopicParent(IndexTopic const* topic, Kernel::Counted<IndexTopic const> const& parent)
{
    // A topic placed under itself or under one of its descendants would close a loop, and the
    // walks up the parents would not end. A null parent is allowed and makes the topic a root.
    if (parent && (parent == topic || parent->IsTransitiveParent(topic) || !Contains(parent)))
        return false;
    auto* const own = FindMutable(topic);
    // The deepest descendant decides: a topic with 2 levels below it, moved under a parent at
    // depth 3, would put its lowest level at 3 + 1 + 2 = 6.
    if (!own || !IsWithinDepth((parent ? parent->DistanceToRoot() + 1 : 0) + CountLevelsBelow(*own)))
        return false;
    // Only the names are filed again, as the order in the main table does not depend on the
    // parent. The old parent is needed to forget the name and the new one to learn it.
    ForgetName(own);
    own->m_parent = parent;
    LearnName(own);
    return true;
}

int Index::CountLevelsBelow(IndexTopic const& top) const
{
    // Level by level through the look-up by parent, so that only the topics below are visited; past the deepest
    // allowed the count no longer matters.
    int levels = 0;
    std::vector<IndexTopic const*> level{&top};
    std::vector<IndexTopic const*> next;
    // Gives 0 for a topic without children and 2 for one with grandchildren at most. The count can
    // reach MaxTreeDepth + 1, just enough for IsWithinDepth to refuse the move.
    while (levels <= Kernel::MaxTreeDepth) {
        next.clear();
        for (auto const* parent : level) {
            for (auto each = m_byName.lower_bound(NameKey(parent, {}));
                 each != m_byName.end() && each->first.first == parent; ++each)
                next.push_back(each->second);
        }
        if (next.empty())
            break;
        ++levels;
        level.swap(next);
    }
    return levels;
}

bool Index::IsWithinDepth(int depth)
{
    // A depth equal to MaxTreeDepth is still allowed.
    if (depth <= Kernel::MaxTreeDepth)
        return true;
    Kernel::Rollback::Refuse("An index topic is not placed: its chain of parents would be longer than MaxTreeDepth (" +
                             std::to_string(Kernel::MaxTreeDepth) + ")\n");
    return false;
}

std::vector<Kernel::Counted<IndexTopic const>> Index::GetRelatedTo(IndexTopic const* topic) const
{
    std::vector<Kernel::Counted<IndexTopic const>> related;
    if (!topic)
        return related;
    auto const serial = topic->m_serial;
    // Keys are pairs of serials, so {serial, 0} comes before or at the first link from this topic.
    // Topics without a serial share 0, which is why each link's topic is compared by address as
    // well.
    for (auto each = m_links.lower_bound({serial, 0}); each != m_links.end() && each->first.first == serial; ++each) {
        if (each->second.topic == topic && Contains(each->second.related))
            related.push_back(each->second.related);
    }
    return related;
}

bool Index::AddRelatedTo(IndexTopic const* topic, IndexTopic const* related)
{
    if (!Contains(topic) || !Contains(related))
        return false;
    // A link runs one way: relating A to B does not relate B to A.
    Link link{topic, related};
    auto const [from, to] = m_links.equal_range(GetOrder(link));
    if (std::any_of(from, to, [&](auto const& each) { return each.second == link; }))
        return false;
    // The link counts as a use of the serial at both ends, so a serial remains in use while a link
    // holds it, even after its topic is deleted.
    CountSerial(topic->m_serial, true);
    CountSerial(related->m_serial, true);
    // After the links of the same serials, as the saved order has it.
    Kernel::Rollback::Emplace(this, m_links, std::pair(GetOrder(link), std::move(link)));
    return true;
}

bool Index::RemoveRelatedTo(IndexTopic const* topic, IndexTopic const* related)
{
    if (!Contains(topic) || !Contains(related))
        return false;
    Link const link{topic, related};
    bool erased = false;
    // The iterator moves on before its entry is taken out, which would invalidate it. The loop
    // does not stop at the first match, because Load files links without looking for repeats.
    for (auto [each, to] = m_links.equal_range(GetOrder(link)); each != to;) {
        auto const at = each++;
        if (at->second == link) {
            CountSerial(topic->m_serial, false);
            CountSerial(related->m_serial, false);
            Kernel::Rollback::Extract(this, m_links, at);
            erased = true;
        }
    }
    return erased;
}

void Index::RefileLinks(IndexTopic const* topic)
{
    // Only a topic of an index saved before topics had serials has none until it is added again: walked, rarely.
    std::vector<Link> refiled;
    // The links are filed again only after the walk: one put back at once under a higher serial
    // could come up again further on.
    for (auto each = m_links.begin(); each != m_links.end();) {
        auto const at = each++;
        if (at->second.topic == topic || at->second.related == topic) {
            refiled.push_back(at->second);
            Kernel::Rollback::Extract(this, m_links, at);
        }
    }
    for (auto& link : refiled)
        Kernel::Rollback::Emplace(this, m_links, std::pair(GetOrder(link), std::move(link)));
}

std::optional<std::string> Index::FindTooDeepTopic() const
{
    // Each topic's depth once, from the nearest one above it whose depth is known: linear however long the chains.
    std::unordered_map<IndexTopic const*, int> depths;
    std::vector<IndexTopic const*> unknown;
    for (auto const& [order, topic] : m_topics) {
        IndexTopic const* above = topic;
        for (; above && !depths.contains(above); above = above->m_parent)
            unknown.push_back(above);
        // With A above B above C and none known, C gathers C, B and A; depth starts at -1, and
        // going backwards gives A 0, B 1 and C 2. A topic D under C then gathers only itself and
        // continues from 2 to 3.
        int depth = above ? depths.at(above) : -1;
        for (auto each = unknown.rbegin(); each != unknown.rend(); ++each)
            depths.emplace(*each, ++depth);
        unknown.clear();
        if (depths.at(topic) > Kernel::MaxTreeDepth)
            return "An index topic's chain of parents is longer than MaxTreeDepth (" +
                   std::to_string(Kernel::MaxTreeDepth) + ")";
    }
    return std::nullopt;
}

// Checks the tables against the topics' present fields and describes the first mismatch, or gives
// nullopt where they agree.
std::optional<std::string> Index::FindFault() const
{
    if (auto fault = FindTooDeepTopic())
        return fault;
    for (auto const& [order, link] : m_links) {
        // Null ends are tested first, as the expected key comes from the serials of both topics.
        if (!link.topic || !link.related || order != GetOrder(link))
            return "A link of the index is not filed by the serials of its topics";
    }
    // Each look-up holds every topic once, under what it is now.
    using Entry = std::pair<NameKey, IndexTopic const*>;
    std::vector<Entry> byName;
    std::vector<Entry> byOwnName;
    std::set<IndexTopic const*> members;
    for (auto const& [order, topic] : m_topics) {
        if (order != GetOrder(*topic))
            return "A topic of the index is not filed by its sort string or name";
        byName.emplace_back(NameKey(topic->m_parent, FoldCase(topic->m_name)), topic);
        // A null parent fills the unused half of the key, so that one comparison serves both
        // look-ups.
        byOwnName.emplace_back(NameKey(nullptr, FoldCase(topic->m_name)), topic);
        members.insert(topic);
    }
    // Both sides are sorted because they list namesakes in different sequences: one follows the
    // index's order, the other that of filing. Any entry that is missing, extra or under an old
    // key then makes the lists unequal.
    auto const same = [](std::vector<Entry> fresh, auto const& kept, auto key) {
        std::vector<Entry> held;
        for (auto const& [at, topic] : kept)
            held.emplace_back(key(at), topic);
        std::ranges::sort(fresh);
        std::ranges::sort(held);
        return fresh == held;
    };
    if (members != m_members)
        return "The index's members are not its topics";
    if (!same(std::move(byName), m_byName, [](NameKey const& key) { return key; }))
        return "The index's look-up by parent and name differs from its topics";
    if (!same(std::move(byOwnName), m_byOwnName, [](Kernel::String const& name) { return NameKey(nullptr, name); }))
        return "The index's look-up by name differs from its topics";
    return std::nullopt;
}

// Gives a writable topic only for a member; for others it gives null, on which the setters change
// nothing. A caller that changes a field used in a key must file the topic again itself.
IndexTopic* Index::FindMutable(IndexTopic const* topic)
{
    if (!Contains(topic))
        return nullptr;
    auto* const own = const_cast<IndexTopic*>(topic);
    // The caller is about to change it.
    Kernel::Rollback::Keep(own, own->m_name);
    Kernel::Rollback::Keep(own, own->m_sortString);
    Kernel::Rollback::Keep(own, own->m_guid);
    Kernel::Rollback::Keep(own, own->m_parent);
    return own;
}

void Index::SetSortedField(IndexTopic const* topic, Kernel::String IndexTopic::*field, Kernel::String const& value)
{
    // The counted handle keeps the topic alive while DeleteTopic takes away the index's own.
    // Deleting must come before the assignment, since the old entries are found through the old
    // value. InsertInOrder suffices afterwards, as parent and serial are unchanged.
    if (Kernel::Counted<IndexTopic> const own = FindMutable(topic)) {
        DeleteTopic(own);
        (*own).*field = value;
        InsertInOrder(own);
    }
}

void Index::InsertInOrder(Kernel::Counted<IndexTopic const> const& topic)
{
    // Nothing is checked here, so callers make sure that the topic is not yet a member. Its fields
    // and serial must have their final values, as every key is worked out from them now.
    Kernel::Rollback::Emplace(this, m_topics, std::pair(GetOrder(*topic), topic));
    Kernel::Rollback::TryEmplace(this, m_members, topic.Get());
    LearnName(topic);
    CountSerial(topic->m_serial, true);
}

void Index::Save(Kernel::OutSerialiser& out) const
{
    // Topics are written in the index's order, so those that share an order are filed in the same
    // sequence when loaded.
    SaveObjectArrayProperty(out, "Tpcs"_tag, std::vector<Kernel::Counted<IndexTopic const>>(begin(), end()));
    std::vector<Link> links;
    links.reserve(m_links.size());
    // Only the links themselves are written; Load works out their keys again from the serials.
    for (auto const& [order, link] : m_links)
        links.push_back(link);
    SaveClassArrayProperty(out, "Lnks"_tag, links);
    out.SaveType("Lang"_tag, Language::GetIdentifier(m_language));
    out.SaveType("Head"_tag, m_includeSectionHeadings);
    out.SaveType("Grup"_tag, m_groupPageRanges);
    out.SaveType("Expd"_tag, m_expandCrossReferences);
}

bool Index::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    std::vector<Kernel::Counted<IndexTopic const>> topics;
    LoadObjectArrayProperty(in, "Tpcs"_tag, topics);
    // A topic listed twice is there once, and the list takes the index's order.
    for (auto const& topic : topics) {
        // AddTopic would not do here: the list is sorted by text, so a child may come before its
        // parent and would be refused. Depth is therefore checked once everything is loaded.
        if (topic && !Contains(topic))
            InsertInOrder(topic);
    }
    // Saved in order: a list out of order, which only a stream made by hand holds, takes it.
    std::vector<Link> links;
    LoadClassArrayProperty(in, "Lnks"_tag, links);
    for (auto& link : links) {
        // The serials are read before the link is moved into the table, and the topics must be
        // loaded by then, as the link's key depends on them.
        CountSerial(link.topic->m_serial, true);
        CountSerial(link.related->m_serial, true);
        m_links.emplace(GetOrder(link), std::move(link));
    }
    // Without a stored identifier the language stays as it was.
    if (Kernel::String identifier; in.LoadType("Lang"_tag, identifier))
        m_language = Language::Make(identifier);
    in.LoadType("Head"_tag, m_includeSectionHeadings);
    in.LoadType("Grup"_tag, m_groupPageRanges);
    in.LoadType("Expd"_tag, m_expandCrossReferences);
    // No edit chains topics deeper, and a text at the foot of the tree that marks the deepest would make the document
    // one that cannot be saved.
    if (auto const fault = FindTooDeepTopic())
        throw Kernel::LoadException("The index is damaged: " + *fault);
    return true;
}

void Index::Link::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "From"_tag, topic);
    SaveObjectProperty(out, "To  "_tag, related);
}

bool Index::Link::Load(Kernel::InSerialiser const& in)
{
    LoadObjectProperty(in, "From"_tag, topic);
    LoadObjectProperty(in, "To  "_tag, related);
    // Both ends are required, since filing and counting a link read the serial of each.
    return topic && related;
}

} // namespace Story
