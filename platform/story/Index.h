#pragma once

#include "platform/kernel/MapValues.h"
#include "platform/kernel/Rollback.h"
#include "platform/kernel/Serialisable.h"
#include "platform/story/Language.h"

#include <map>
#include <optional>
#include <ranges>
#include <set>

namespace Story {

/// An entry of a document's index. Only the index changes it.
class CORVANE_API IndexTopic : public Kernel::Serialisable
{
    CORVANE_SERIALISABLE(IndexTopic)

    explicit IndexTopic(Kernel::String name = {}, Kernel::Counted<IndexTopic const> parent = {})
        : m_name(std::move(name)), m_parent(std::move(parent))
    {}

    Kernel::String const& GetName() const { return m_name; }
    /// Outermost first, as in "Birds: Owls".
    Kernel::String GetNameWithParents() const;
    /// Takes the place of the name in sorting, unless it is empty.
    Kernel::String const& GetSortString() const { return m_sortString; }
    Kernel::String const& GetGUID() const { return m_guid; }

    Kernel::Counted<IndexTopic const> const& GetParent() const { return m_parent; }
    /// True when `ancestor` lies above this topic at any depth.
    bool IsTransitiveParent(IndexTopic const* ancestor) const;
    int DistanceToRoot() const;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    friend class Index;

    Kernel::String m_name;
    Kernel::String m_sortString;
    Kernel::String m_guid;
    Kernel::Counted<IndexTopic const> m_parent;
    /// Given when the topic first enters an index and kept from then on, so that it returns to the same place.
    std::uint64_t m_serial = 0;
};

/// A document's index: its topics, the links between them and its options. Operations on a topic that is not in the
/// index do nothing.
class CORVANE_API Index : public Kernel::Serialisable
{
    CORVANE_SERIALISABLE(Index)

private:
    using Order = std::pair<Kernel::String, std::uint64_t>;
    using Topics = std::multimap<Order, Kernel::Counted<IndexTopic const>>;

public:
    /// Topics of all depths, by sort string or name without regard to case, then by age.
    Kernel::MapValueIterator<Topics> begin() const { return Kernel::MapValueIterator<Topics>(m_topics.begin()); }
    Kernel::MapValueIterator<Topics> end() const { return Kernel::MapValueIterator<Topics>(m_topics.end()); }
    bool Contains(IndexTopic const* topic) const { return m_members.contains(topic); }

    /// The topics just below this one, or at the top for none.
    std::vector<Kernel::Counted<IndexTopic const>> GetChildren(IndexTopic const* parent) const;
    /// Puts topics of the index in its order.
    static void SortInOrder(std::vector<Kernel::Counted<IndexTopic const>>& topics);

    /// The first topic in the index's order that lies just below the parent, or at the top for none, and has the name:
    /// ignoring case, unless `matchCase`.
    Kernel::Counted<IndexTopic const> FindChild(IndexTopic const* parent, Kernel::String const& name,
                                                bool matchCase) const;

    /// These ignore case. The parent's name is that with its own parents, and empty for a topic at the top.
    Kernel::Counted<IndexTopic const> FindTopicByName(Kernel::String const& name,
                                                      Kernel::String const& parentName) const;
    Kernel::Counted<IndexTopic const> FindTopicByName(Kernel::String const& nameWithParents) const;

    /// False when the topic is there already or its parent is not, or when it would lie deeper than
    /// Kernel::MaxTreeDepth.
    bool AddTopic(Kernel::Counted<IndexTopic const> const& topic);
    /// The topic keeps its parent and its links, for when it is added again.
    void DeleteTopic(IndexTopic const* topic);

    void RenameTopic(IndexTopic const* topic, Kernel::String const& name);
    void SetSortString(IndexTopic const* topic, Kernel::String const& sortString);
    void SetTopicGUID(IndexTopic const* topic, Kernel::String const& guid);
    /// Ignores, and returns false for, a parent that is the topic itself, lies below it or is not in the index, and
    /// refuses one that would chain topics deeper than Kernel::MaxTreeDepth.
    bool SetTopicParent(IndexTopic const* topic, Kernel::Counted<IndexTopic const> const& parent);

    /// The topics that this one refers the reader to, without those that have left the index.
    std::vector<Kernel::Counted<IndexTopic const>> GetRelatedTo(IndexTopic const* topic) const;
    /// These return whether they changed anything.
    bool AddRelatedTo(IndexTopic const* topic, IndexTopic const* related);
    bool RemoveRelatedTo(IndexTopic const* topic, IndexTopic const* related);

    bool ShouldIncludeSectionHeadings() const { return m_includeSectionHeadings; }
    void SetShouldIncludeSectionHeadings(bool include)
    {
        Kernel::Rollback::Assign(this, m_includeSectionHeadings, include);
    }
    bool ShouldGroupPageRanges() const { return m_groupPageRanges; }
    void SetShouldGroupPageRanges(bool group) { Kernel::Rollback::Assign(this, m_groupPageRanges, group); }
    bool ShouldExpandCrossReferences() const { return m_expandCrossReferences; }
    void SetShouldExpandCrossReferences(bool expand)
    {
        Kernel::Rollback::Assign(this, m_expandCrossReferences, expand);
    }

    Kernel::Counted<Language const> const& GetIndexLanguage() const { return m_language; }
    // Hosts call it by this spelling.
    void SetIndexLangauge(Kernel::Counted<Language const> language)
    {
        Kernel::Rollback::Assign(this, m_language, std::move(language));
    }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

    /// What of the index's look-ups differs from its topics and links, if anything.
    std::optional<std::string> FindFault() const;

private:
    /// Links may form cycles, so the index owns them rather than the topics.
    struct Link
    {
        Kernel::Counted<IndexTopic const> topic;
        Kernel::Counted<IndexTopic const> related;

        bool operator==(Link const&) const = default;

        static Kernel::ClassUID GetClassUID() { return "Link"_tag; }
        void Save(Kernel::OutSerialiser& out) const;
        bool Load(Kernel::InSerialiser const& in);
    };

    /// Why a topic lies deeper than Kernel::MaxTreeDepth, where one does.
    std::optional<std::string> FindTooDeepTopic() const;
    IndexTopic* FindMutable(IndexTopic const* topic);
    /// How many levels of the index's topics lie below this one.
    int CountLevelsBelow(IndexTopic const& top) const;
    static bool IsWithinDepth(int depth);
    void SetSortedField(IndexTopic const* topic, Kernel::String IndexTopic::*field, Kernel::String const& value);
    void InsertInOrder(Kernel::Counted<IndexTopic const> const& topic);
    /// Takes the topic out of the look-ups by its parent and name, before either changes.
    void ForgetName(IndexTopic const* topic);
    void LearnName(IndexTopic const* topic);
    /// The first of the topics in the index's order; null for none.
    IndexTopic const* FindFirstInOrder(std::vector<IndexTopic const*> const& topics) const;
    std::uint64_t GetLastSerial() const { return m_serialUses.empty() ? 0 : m_serialUses.rbegin()->first; }
    /// Counts one more or one less use of the serial by a topic or an end of a link.
    void CountSerial(std::uint64_t serial, bool more);

    // The topics are kept in order, and looked up by their parent and name, so that a step that adds, renames or
    // deletes one notes and moves that one alone, however many there are.
    static Order GetOrder(IndexTopic const& topic);
    using NameKey = std::pair<IndexTopic const*, Kernel::String>;
    Topics m_topics;
    std::set<IndexTopic const*> m_members;
    std::multimap<NameKey, IndexTopic const*> m_byName; ///< By parent and folded name.
    /// By folded name alone, so that a topic is found by its full name among those of its own name.
    std::multimap<Kernel::String, IndexTopic const*> m_byOwnName;
    /// How many topics and ends of links use each serial, for the last one.
    std::map<std::uint64_t, std::size_t> m_serialUses;
    /// The links by the serials of their two ends, then by age, which is the order they are saved in: a link is found,
    /// added and removed among those of its topic alone.
    using LinkOrder = std::pair<std::uint64_t, std::uint64_t>;
    static LinkOrder GetOrder(Link const& link) { return {link.topic->m_serial, link.related->m_serial}; }
    /// After the topic has been given its serial, its links are filed by it.
    void RefileLinks(IndexTopic const* topic);
    std::multimap<LinkOrder, Link> m_links;
    Kernel::Counted<Language const> m_language;
    bool m_includeSectionHeadings = true;
    bool m_groupPageRanges = true;
    bool m_expandCrossReferences = false;
};

} // namespace Story
