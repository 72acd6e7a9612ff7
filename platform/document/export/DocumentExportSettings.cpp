/*
 * Keeps the records of article groups by number and builds the reading order from them and the
 * tagged nodes. Two indexes stand beside the map, one of the keys of each record and one of the
 * runs of consecutive keys. The setters change them together with the map through
 * Kernel::Rollback, while loading counts them afresh. A listing first gathers the nodes by number,
 * then sorts those of each number and wraps them in collectors, one for a group with a record or
 * else one for each node.
 */
#include "platform/document/export/DocumentExportSettings.h"

#include "platform/kernel/Properties.h"

#include <limits>
#include <optional>
#include <unordered_set>

namespace {

/// The nodes of the reading order by article number, in document order and one for each story.
struct TaggedNodes
{
    /// Those below the root with the number, or all when it is null.
    TaggedNodes(Node const& root, std::optional<int> only = std::nullopt)
    {
        // Holds the addresses of the taggings, not of the nodes. Frames of one story share a
        // tagging, so only the first one listed gets in.
        std::unordered_set<ExportTaggingInterface const*> seen;
        for (auto* const node : root.ListRegistered(RegisteredKind::ReadingOrder)) {
            auto const& tagging = GetExportTagging(*node);
            int const number = tagging.GetArticleIndex();
            if ((!only || number == *only) && seen.insert(&tagging).second)
                (number == NoExportNumber ? unnumbered : numbered[number]).emplace_back(node);
        }
    }

    std::map<int, ExportArticleCollector::Nodes> numbered;
    ExportArticleCollector::Nodes unnumbered;
};

void AppendSingles(ExportArticleList& articles, ExportArticleCollector::Nodes const& nodes)
{
    for (auto const& node : nodes)
        articles.push_back(Kernel::MakeCounted<ExportArticleCollector>(node));
}

/// The collectors of the tagged nodes, with each group's record.
ExportArticleList MakeArticles(TaggedNodes& tagged, DocumentExportSettings const& settings)
{
    ExportArticleList articles;
    for (auto& [number, nodes] : tagged.numbered) {
        // Stable, so that equal sequence indexes stay in document order: nodes A, B, C with
        // indexes 2, 1, 1 come out as B, C, A.
        std::ranges::stable_sort(nodes, {}, [](Node* node) { return GetExportTagging(*node).GetSequenceIndex(); });
        // A number without a record makes no group, but its nodes must still be listed, so each
        // gets a collector of its own.
        if (auto const record = settings.GetArticle(number))
            articles.push_back(Kernel::MakeCounted<ExportArticleCollector>(record, std::move(nodes)));
        else
            AppendSingles(articles, nodes);
    }
    // Nodes without a number come last and stay in document order, since they are not sorted.
    AppendSingles(articles, tagged.unnumbered);
    return articles;
}

} // namespace

Kernel::Counted<ExportArticle> DocumentExportSettings::GetArticle(int number) const
{
    auto const found = m_articles.find(number);
    return found != m_articles.end() ? found->second : nullptr;
}

DocumentExportSettings::RecordKeys DocumentExportSettings::ListKeys(ArticleMap const& articles)
{
    // Ordered by record first and number second, so the keys of one record lie side by side, in
    // ascending order. A record under two numbers has two entries.
    RecordKeys keys;
    for (auto const& [number, record] : articles)
        keys.emplace(record.Get(), number);
    return keys;
}

DocumentExportSettings::KeyRuns DocumentExportSettings::ListRuns(ArticleMap const& articles)
{
    KeyRuns runs;
    for (auto const& entry : articles) {
        // Keys 1, 2, 3, 7 give the runs 1 to 3 and 7 to 7. The subtraction cannot overflow, since
        // a key that follows another is above the lowest int.
        if (runs.empty() || std::prev(runs.end())->second != entry.first - 1)
            runs.emplace_hint(runs.end(), entry.first, entry.first);
        else
            std::prev(runs.end())->second = entry.first;
    }
    return runs;
}

// Each adds the new run before it takes the old one away, so that what cannot be noted changes nothing.
void DocumentExportSettings::AddToRuns(int key)
{
    // The key must not be in a run yet. With runs 1 to 3 and 5 to 6, adding 4 stretches the first
    // to 6 and then drops the second. The highest int has no successor to look for.
    auto const after = key < std::numeric_limits<int>::max() ? m_runs.find(key + 1) : m_runs.end();
    auto const next = m_runs.lower_bound(key);
    bool const joinsBefore = next != m_runs.begin() && std::prev(next)->second == key - 1;
    if (joinsBefore) {
        Kernel::Rollback::Assign(this, std::prev(next)->second, after != m_runs.end() ? after->second : key);
    } else {
        Kernel::Rollback::TryEmplace(this, m_runs, key, after != m_runs.end() ? after->second : key);
    }
    if (after != m_runs.end())
        Kernel::Rollback::Extract(this, m_runs, after);
}

void DocumentExportSettings::RemoveFromRuns(int key)
{
    // Taking 4 out of the run 1 to 6 first adds 5 to 6, then shortens the old run to 1 to 3.
    // Inserting into a std::map leaves this iterator valid.
    auto const run = std::prev(m_runs.upper_bound(key)); // the key is in one
    if (key != run->second)
        Kernel::Rollback::TryEmplace(this, m_runs, key + 1, run->second);
    // A run is stored under its first key, so losing that key removes the entry; losing a later
    // one only moves the end.
    if (key == run->first)
        Kernel::Rollback::Extract(this, m_runs, run);
    else
        Kernel::Rollback::Assign(this, run->second, key - 1);
}

void DocumentExportSettings::SetArticles(ArticleMap articles)
{
    // A whole new map, noted whole.
    auto keys = ListKeys(articles);
    // Both indexes are counted before the last assignment moves the map away.
    auto runs = ListRuns(articles);
    Kernel::Rollback::Assign(this, m_keys, std::move(keys));
    Kernel::Rollback::Assign(this, m_runs, std::move(runs));
    Kernel::Rollback::Assign(this, m_articles, std::move(articles));
}

void DocumentExportSettings::SetArticle(int number, Kernel::Counted<ExportArticle> article)
{
    // The record, its key and its run change one after the other. Outside a step nothing would take back the first
    // when memory fails for the next, so the setter notes them itself.
    if (!Kernel::Rollback::IsOpen()) {
        // The inner call finds this one open and so goes straight to the work below.
        Kernel::Rollback whole;
        SetArticle(number, std::move(article));
        whole.Commit();
        return;
    }
    // Replacing a record leaves the runs alone, because the number stays a key. Only a number that
    // comes or goes changes them.
    if (auto const found = m_articles.find(number); found != m_articles.end()) {
        if (found->second == article)
            return;
        if (!article)
            RemoveFromRuns(number);
        // The pair is read through the map entry, so it must go before the entry is extracted.
        Kernel::Rollback::EraseKey(this, m_keys, std::pair<ExportArticle const*, int>(found->second.Get(), number));
        Kernel::Rollback::Extract(this, m_articles, found);
    } else if (article) {
        AddToRuns(number);
    }
    if (article) {
        // Takes the raw pointer before the next line moves the handle away.
        Kernel::Rollback::TryEmplace(this, m_keys, std::pair<ExportArticle const*, int>(article.Get(), number));
        Kernel::Rollback::TryEmplace(this, m_articles, number, std::move(article));
    }
}

int DocumentExportSettings::FindArticleNumber(ExportArticle const* article) const
{
    // For a record under -5, 3 and 8 this finds 3. With -5 alone it lands on another record or the
    // end, which the next line turns into NoExportNumber.
    auto const found = m_keys.lower_bound({article, 0}); // the lowest key of at least 0
    return found != m_keys.end() && found->first == article ? found->second : NoExportNumber;
}

std::vector<int> DocumentExportSettings::FindArticleKeys(ExportArticle const* article) const
{
    std::vector<int> keys;
    // Starts from the lowest int, so that negative keys are found too.
    for (auto key = m_keys.lower_bound({article, std::numeric_limits<int>::min()});
         key != m_keys.end() && key->first == article; ++key)
        keys.push_back(key->second);
    return keys;
}

std::optional<int> DocumentExportSettings::FindEndOfKeyRun(int key) const
{
    // The run before the first one that starts above the key is the only one that can hold it.
    // With runs 1 to 3 and 7 to 9, key 2 gives 3, while 0 and 5 give nothing.
    auto const run = m_runs.upper_bound(key);
    if (run == m_runs.begin() || std::prev(run)->second < key)
        return std::nullopt;
    return std::prev(run)->second;
}

std::optional<std::string> DocumentExportSettings::FindKeptKeysFault() const
{
    // Counts both indexes again from the whole map, so the cost grows with the number of records.
    // When both differ, only the keys are reported.
    if (m_keys != ListKeys(m_articles))
        return "The keys kept for the article records differ from the records";
    if (m_runs != ListRuns(m_articles))
        return "The runs kept of the article records' keys differ from the keys";
    return std::nullopt;
}

int DocumentExportSettings::GetHighestArticleNumber(Node const& root) const
{
    // The map is sorted, so its last key is the highest. It may still be a negative one, hence the
    // lower bound of NoExportNumber.
    int highest = m_articles.empty() ? NoExportNumber : std::max(m_articles.rbegin()->first, NoExportNumber);
    for (auto* const node : root.ListRegistered(RegisteredKind::ReadingOrder))
        highest = std::max(highest, GetExportTagging(*node).GetArticleIndex());
    return highest;
}

ExportArticleList DocumentExportSettings::ListArticles(Node const& root, std::optional<int> only) const
{
    TaggedNodes tagged(root, only);
    if (!only) {
        // Adds the groups that have no member, with an empty list of nodes. Where nodes were found
        // for the number, try_emplace leaves them as they are.
        for (auto group = m_articles.lower_bound(0); group != m_articles.end(); ++group)
            tagged.numbered.try_emplace(group->first);
    } else if (*only >= 0 && m_articles.contains(*only)) {
        tagged.numbered.try_emplace(*only);
    }
    return MakeArticles(tagged, *this);
}

ExportArticleList DocumentExportSettings::ListArticlesOfNodes(Node const& root) const
{
    TaggedNodes tagged(root);
    return MakeArticles(tagged, *this);
}

void DocumentExportSettings::AddCssFile(Kernel::Counted<EPub::CSSFile const> file, int position)
{
    // With three files, both 3 and AtEnd append.
    bool const inside = position >= 0 && position < std::ssize(m_cssFiles);
    if (file)
        Kernel::Rollback::Insert(this, m_cssFiles, inside ? static_cast<std::size_t>(position) : m_cssFiles.size(),
                                 std::move(file));
}

void DocumentExportSettings::RemoveCssFile(Kernel::Counted<EPub::CSSFile const> const& file)
{
    // Searches from the back and turns the reverse iterator into an index: in A, B, A the last A
    // has a distance of 3 from rend, which gives index 2.
    auto const found = std::find(m_cssFiles.rbegin(), m_cssFiles.rend(), file);
    if (found != m_cssFiles.rend())
        Kernel::Rollback::Erase(this, m_cssFiles, static_cast<std::size_t>(m_cssFiles.rend() - found - 1));
}

void DocumentExportSettings::RemoveCssFile(int index)
{
    if (index >= 0 && index < std::ssize(m_cssFiles))
        Kernel::Rollback::Erase(this, m_cssFiles, static_cast<std::size_t>(index));
}

void DocumentExportSettings::SaveExportSettings(Kernel::OutSerialiser& out) const
{
    // The keys and runs are not written, since they follow from the map.
    SaveMapProperty(out, "Arts"_tag, m_articles);
    SaveObjectArrayProperty(out, "CSSs"_tag, m_cssFiles);
    SaveObjectProperty(out, "Covr"_tag, m_cover);
    SaveObjectProperty(out, "Accs"_tag, m_metadata);
}

void DocumentExportSettings::LoadExportSettings(Kernel::InSerialiser const& in)
{
    LoadMapProperty(in, "Arts"_tag, m_articles);
    // Must come after the map is loaded, and before any lookup by record or run.
    m_keys = ListKeys(m_articles);
    m_runs = ListRuns(m_articles);
    LoadObjectArrayProperty(in, "CSSs"_tag, m_cssFiles);
    // Keeps the rule of AddCssFile that the list holds no empty handle.
    std::erase(m_cssFiles, nullptr);
    LoadObjectProperty(in, "Covr"_tag, m_cover);
    LoadObjectProperty(in, "Accs"_tag, m_metadata);
}
