/*
 * Saves and loads the root of the tree, admits only spreads as its children, and answers lookups
 * in its two lists from caches. The set behind IsSymbol is made again when a revision has moved
 * on. The map behind FindDataMergeSource is adjusted with each single insertion or removal, and is
 * made again once its flag has been cleared. Code that changes either list must therefore also
 * advance the revision, or count the source or clear the flag.
 */
#include "platform/document/DocumentNode.h"

#include "platform/document/SpreadNode.h"
#include "platform/document/datamerge/DataMergeSource.h"
#include "platform/kernel/Properties.h"

#include <algorithm>

CORVANE_REGISTER(DocumentNode, "@Doc"_tag);

std::vector<Kernel::Counted<SpreadNode>> DocumentNode::GetSpreads() const
{
    std::vector<Kernel::Counted<SpreadNode>> spreads;
    for (Node* child = GetFirstChild(); child; child = child->GetNextSibling()) {
        if (auto* const spread = CachedInterfaceCast<SpreadNode>(child))
            spreads.emplace_back(spread);
    }
    return spreads;
}

int DocumentNode::GetPageCount() const
{
    int count = 0;
    for (auto const& spread : GetSpreads())
        count += spread->GetPageCount();
    return count;
}

void DocumentNode::Save(Kernel::OutSerialiser& out) const
{
    SaveClassProperty(out, "Rstr"_tag, m_rasterState);
    SaveObjectArrayProperty(out, "Mrge"_tag, m_dataMergeSources);
    SaveObjectArrayProperty(out, "Syms"_tag, m_symbols);
    SaveSettings(out);
    SaveText(out);
    SaveExportSettings(out);
    Node::Save(out);
}

bool DocumentNode::CanHaveChild(Node const& child, NodeChildListType list) const
{
    return list == NodeChildListType::Main && CachedInterfaceCast<SpreadNode const>(&child);
}

bool DocumentNode::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    LoadClassProperty(in, "Rstr"_tag, m_rasterState);
    LoadObjectArrayProperty(in, "Mrge"_tag, m_dataMergeSources);
    m_sourcePlaces.made = false;
    LoadObjectArrayProperty(in, "Syms"_tag, m_symbols);
    m_symbolsRevision.Advance(this);
    // On false the document is left partly filled: the lists are replaced, but the settings, the
    // export data and the base node are not read.
    if (!AreDistinctObjects(m_dataMergeSources) || !AreDistinctObjects(m_symbols) || !LoadText(in))
        return false;
    LoadSettings(in);
    LoadExportSettings(in);
    return Node::Load(in, store, version);
}

bool DocumentNode::IsSymbol(Node const* node) const
{
    // Made again after a change of the list rather than kept in step with it, so that a change stays one note.
    if (m_symbolCache.revision != m_symbolsRevision.Get()) {
        m_symbolCache.symbols.clear();
        m_symbolCache.symbols.insert(m_symbols.begin(), m_symbols.end());
        // Set last: if filling the set throws, the revisions still differ and the next call fills
        // it again.
        m_symbolCache.revision = m_symbolsRevision.Get();
    }
    return m_symbolCache.symbols.contains(node);
}

void DocumentNode::InsertDataMergeSource(std::size_t index, Kernel::Counted<DataMergeSource> source)
{
    // Taken now, since source is moved from before CountSource needs the pointer.
    auto const* const inserted = source.Get();
    NoteSourcePlaces();
    Kernel::Rollback::Insert(this, m_dataMergeSources, index, std::move(source));
    CountSource(inserted, index, true);
}

void DocumentNode::RemoveDataMergeSource(std::size_t index)
{
    // An index past the end throws here, before anything is noted. CountSource uses the pointer
    // only as a key and does not follow it.
    auto const* const removed = m_dataMergeSources.at(index).Get();
    NoteSourcePlaces();
    Kernel::Rollback::Erase(this, m_dataMergeSources, index);
    CountSource(removed, index, false);
}

std::optional<std::size_t> DocumentNode::FindDataMergeSource(DataMergeSource const* source) const noexcept
{
    auto const& sources = m_dataMergeSources;
    auto const walk = [&]() -> std::optional<std::size_t> {
        auto const found = std::ranges::find(sources, source, &Kernel::Counted<DataMergeSource>::Get);
        if (found == sources.end())
            return std::nullopt;
        return static_cast<std::size_t>(found - sources.begin());
    };
    // Filling the map allocates and can throw, which this noexcept method must not let out; the
    // scan gives the same answer without it.
    try {
        MakeSourcePlaces();
    } catch (...) {
        m_sourcePlaces.made = false;
        return walk();
    }
    auto const found = m_sourcePlaces.sources.find(source);
    if (found == m_sourcePlaces.sources.end())
        return std::nullopt;
    // With a count of 1, a hit is also the first place; a source listed more than once is scanned
    // for.
    auto& [count, place] = found->second;
    // One source added or removed before it moves it by one place.
    if (count == 1) {
        // After an insertion at 2, a source noted at 4 stands at 5: the guesses are 4, 3 and 5,
        // and the last fits. At place 0, place - 1 wraps to the largest value and fails the size
        // test.
        for (auto const guess : {place, place - 1, place + 1}) {
            if (guess < sources.size() && sources[guess].Get() == source)
                return place = guess;
        }
    }
    auto const first = walk();
    if (first)
        place = *first;
    return first;
}

std::optional<std::string> DocumentNode::FindSourcePlacesFault() const
{
    if (!m_sourcePlaces.made)
        return std::nullopt;
    // Only counts are compared, since a place may be out of date. Equal sizes and a match for each
    // kept entry together show that neither side has a source that the other lacks.
    std::unordered_map<DataMergeSource const*, std::size_t> counts;
    for (auto const& source : m_dataMergeSources)
        ++counts[source.Get()];
    if (counts.size() != m_sourcePlaces.sources.size() ||
        std::ranges::any_of(m_sourcePlaces.sources, [&](auto const& entry) {
            auto const found = counts.find(entry.first);
            return found == counts.end() || found->second != entry.second.count;
        }))
        return "The document's count of its data merge sources differs from the list";
    return std::nullopt;
}

void DocumentNode::NoteSourcePlaces()
{
    // A step taken back changes the list without CountSource, so the counts are dropped then.
    Kernel::Rollback::Note(this, [this]() noexcept { m_sourcePlaces.made = false; });
}

void DocumentNode::ForgetSourcePlaces()
{
    NoteSourcePlaces();
    m_sourcePlaces.made = false;
}

void DocumentNode::CountSource(DataMergeSource const* source, std::size_t place, bool added) noexcept
{
    if (!m_sourcePlaces.made)
        return;
    auto& sources = m_sourcePlaces.sources;
    try {
        if (added) {
            auto& entry = sources[source];
            ++entry.count;
            // Not always the first place when the source is listed twice; FindDataMergeSource
            // tests a place against the list before it returns it.
            entry.place = place;
            return;
        }
        auto const found = sources.find(source);
        if (found == sources.end()) {
            m_sourcePlaces.made = false;
        } else if (--found->second.count == 0) {
            // An entry left at 0 would make the sizes that FindSourcePlacesFault compares differ.
            sources.erase(found);
        }
    } catch (...) {
        m_sourcePlaces.made = false;
    }
}

void DocumentNode::MakeSourcePlaces() const
{
    if (m_sourcePlaces.made)
        return;
    auto& sources = m_sourcePlaces.sources;
    sources.clear();
    // Runs backwards so that the first place is written last: for A, B, A the place of A is 2,
    // then 0.
    for (std::size_t place = m_dataMergeSources.size(); place-- > 0;) {
        auto& entry = sources[m_dataMergeSources[place].Get()];
        ++entry.count;
        entry.place = place;
    }
    m_sourcePlaces.made = true;
}
