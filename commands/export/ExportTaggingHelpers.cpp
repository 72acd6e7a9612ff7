/*
 * Changes article and sequence numbers in the reading order. A number lives in two places, in the
 * tagging of the nodes and as the key under which the document files a group's record, so most
 * edits here have to treat both. Whole ranges are renumbered through number runs or an offset,
 * which ChangeNumbers applies to nodes and records in one step, while lists of articles get
 * explicit numbers and have their records moved by MoveRecords. Both work out or clear the old
 * keys before filing records under new ones, so that numbers can be swapped or shifted onto each
 * other.
 */
#include "commands/export/ExportTaggingHelpers.h"

#include <unordered_set>

namespace Commands {
namespace {

// Lets a caller pass an empty list to take the numbers off: every index is then past the end.
int NumberAt(std::vector<int> const& numbers, std::size_t index)
{
    return index < numbers.size() ? numbers[index] : NoExportNumber;
}

/// Gives each numbered node, and each record, the number that the function returns for its present one. Only the
/// records under the keys given, in ascending order, may change.
template <class Function>
void ChangeNumbers(DocumentController& controller, Function newNumber, std::vector<int> const& keys)
{
    // What keeps its number is left alone, so that a step costs what it renumbers.
    auto const document = controller.GetDocument();
    // Nodes can share one tagging, which must change once only: with a shift of 2, a second visit
    // would turn 3 into 5 and then into 7.
    std::unordered_set<ExportTaggingInterface const*> seen;
    for (auto* const node : document->ListRegistered(RegisteredKind::ReadingOrder)) {
        auto& tagging = GetExportTagging(*node);
        int const number = tagging.GetArticleIndex();
        if (int const changed = newNumber(number); changed != number && seen.insert(&tagging).second)
            tagging.SetArticleIndex(changed);
    }

    // As if the map were made again in the order of its keys, the later of two records for one key winning; a record
    // keeps the key it has unless one that moves takes it.
    auto const& present = document->GetArticles();
    std::map<int, std::pair<int, Kernel::Counted<ExportArticle>>> result; // by new key: the old key and the record
    std::vector<int> vacated;
    for (int const key : keys) {
        auto const found = present.find(key);
        int const changed = newNumber(key);
        if (found == present.end() || changed == key)
            continue;
        vacated.push_back(key);
        // The keys ascend, so a later one wins: if 2 and 5 both become 7, the record of 5 is kept.
        if (auto [entry, added] = result.try_emplace(changed, key, found->second); !added && entry->second.first < key)
            entry->second = {key, found->second};
    }
    // No record moves, so the document's map is left untouched; the nodes have their numbers
    // already.
    if (vacated.empty())
        return;
    for (auto& [key, entry] : result) {
        auto const staying = present.find(key);
        // The binary search is why the keys must be ascending. A record that stays on 7 beats one
        // coming from 2, since 7 is the higher old key, but loses to one coming from 9.
        bool const moves = std::ranges::binary_search(keys, key) && newNumber(key) != key;
        if (staying != present.end() && !moves && staying->first > entry.first)
            entry = {key, staying->second};
    }
    // Clears just the keys that nothing lands on. When 3 and 4 shift by one, 4 is overwritten by
    // the record of 3 and only 3 is emptied. The records to file are held in the result meanwhile.
    for (int const key : vacated) {
        if (!result.contains(key))
            document->SetArticle(key, nullptr);
    }
    for (auto& [key, entry] : result)
        document->SetArticle(key, std::move(entry.second));
}

// The keys come in the map's order, as ChangeNumbers requires.
std::vector<int> KeysFrom(DocumentController const& controller, int from)
{
    std::vector<int> keys;
    auto const& present = controller.GetDocument()->GetArticles();
    for (auto entry = present.lower_bound(from); entry != present.end(); ++entry)
        keys.push_back(entry->first);
    return keys;
}

/// Files the given records under their new keys, and under no other. A key that a record which does not move holds
/// stays its own.
void MoveRecords(DocumentNode& document, DocumentNode::ArticleMap const& records)
{
    std::unordered_set<ExportArticle const*> moved;
    for (auto const& entry : records)
        moved.insert(entry.second);
    // Old keys are cleared before any new one is filled. To swap A on 2 with B on 3, both keys are
    // emptied first, and neither record can then block the other. A key that already holds the
    // record meant for it is left alone.
    for (auto const* const record : moved) {
        for (int const key : document.FindArticleKeys(record)) {
            if (auto const given = records.find(key); given == records.end() || given->second != record)
                document.SetArticle(key, nullptr);
        }
    }
    for (auto const& [key, record] : records) {
        // A target held by a record outside the list is not overwritten, so a caller must free the
        // key beforehand if the moved record is to be filed there.
        if (auto const present = document.GetArticle(key); !present || moved.contains(present))
            document.SetArticle(key, record);
    }
}

// The taggings of all nodes in the articles with this number, gathered in full before a caller
// changes any of them.
std::vector<ExportTaggingInterface*> GetMembers(DocumentController const& controller, int number)
{
    ExportArticleList articles;
    ExportTaggingHelpers::CollectArticles(controller, articles, number);
    std::vector<ExportTaggingInterface*> members;
    for (auto const& article : articles) {
        for (auto const& node : article->GetNodes())
            members.push_back(&GetExportTagging(*node));
    }
    return members;
}

} // namespace

NumberRuns::NumberRuns(std::map<int, int> const& map)
{
    // Each entry starts as a run of one number and Add joins neighbours: 3 to 5, 4 to 6 and 6 to 6
    // become the run 3 to 4 with shift 2 and the run 6 with shift 0. The difference is taken in 64
    // bits because that of two ints can exceed int.
    for (auto const& [from, to] : map)
        Add(from, from, std::int64_t{to} - from);
}

void NumberRuns::Add(int first, int last, std::int64_t shift)
{
    // Widened before adding 1, since the last number may be the highest int.
    if (!m_runs.empty() && m_runs.back().shift == shift && std::int64_t{m_runs.back().last} + 1 == first)
        m_runs.back().last = last;
    else
        m_runs.push_back({first, last, shift});
}

int NumberRuns::Remap(int number) const
{
    // Finds the first run that starts behind the number, so only the run before it can hold the
    // number. With runs 3 to 4 and 8 to 9, the number 6 leads to the first, which ends at 4, and
    // so stays 6.
    auto const run = std::ranges::upper_bound(m_runs, number, {}, &Run::first);
    if (run == m_runs.begin() || std::prev(run)->last < number)
        return number;
    return ExportTaggingHelpers::Offset(number, static_cast<std::ptrdiff_t>(std::prev(run)->shift));
}

NumberRuns NumberRuns::Inverted() const
{
    std::vector<Run> images;
    for (auto const& run : m_runs)
        images.push_back({static_cast<int>(run.first + run.shift), static_cast<int>(run.last + run.shift), -run.shift});
    // Shifting can change the order of the runs, and Add needs them ascending: 1 to 2 shifted by 2
    // and 3 to 4 shifted by -2 have images that come out the wrong way round.
    std::ranges::sort(images, {}, &Run::first);
    bool const apart = std::ranges::adjacent_find(
                           images, [](Run const& a, Run const& b) { return a.last >= b.first; }) == images.end();
    NumberRuns inverse;
    if (apart) {
        for (auto const& image : images)
            inverse.Add(image.first, image.last, image.shift);
        return inverse;
    }
    // Only a map read from a stored command can join numbers; it lists them one by one anyway.
    std::map<int, int> map;
    // Old numbers ascend here, so a later one overwrites an earlier one with the same new number,
    // which brings back the higher.
    for (auto const& [from, to] : Expand())
        map[to] = from;
    return NumberRuns(map);
}

std::map<int, int> NumberRuns::Expand() const
{
    std::map<int, int> map;
    for (auto const& run : m_runs) {
        // The counter is 64 bits wide so that a run ending at the highest int still ends the loop.
        for (std::int64_t number = run.first; number <= run.last; ++number)
            map.emplace_hint(map.end(), static_cast<int>(number), static_cast<int>(number + run.shift));
    }
    return map;
}

int ExportTaggingHelpers::Remap(NumberMap const& map, int number)
{
    auto const found = map.find(number);
    return found != map.end() ? found->second : number;
}

int ExportTaggingHelpers::Offset(int number, std::ptrdiff_t delta)
{
    using Limits = std::numeric_limits<int>;
    // The sum is made in 64 bits and then clamped, so the highest int plus 1 stays the highest
    // int. Numbers at the limit can therefore become equal.
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{number} + delta, Limits::min(), Limits::max()));
}

std::vector<int> ExportTaggingHelpers::CountFrom(int first, std::size_t count)
{
    std::vector<int> numbers;
    while (numbers.size() < count)
        numbers.push_back(Offset(first, std::ssize(numbers)));
    return numbers;
}

int ExportTaggingHelpers::GetHighestArticleNumber(DocumentController const& controller)
{
    auto const document = controller.GetDocument();
    return document->GetHighestArticleNumber(*document);
}

int ExportTaggingHelpers::GetMaximumSequenceNumber(DocumentController const& controller, int number)
{
    int highest = NoExportNumber;
    for (auto const* member : GetMembers(controller, number))
        highest = std::max(highest, member->GetSequenceIndex());
    return highest;
}

bool ExportTaggingHelpers::IsArticleGroup(DocumentController const& controller, int number)
{
    // A number denotes a group exactly when a record is filed under it.
    return controller.GetDocument()->GetArticles().contains(number);
}

void ExportTaggingHelpers::CollectArticles(DocumentController const& controller, ExportArticleList& articles)
{
    articles = controller.GetExportArticles();
}

void ExportTaggingHelpers::CollectArticles(DocumentController const& controller, ExportArticleList& articles,
                                           int number)
{
    std::ranges::copy_if(controller.GetExportArticles(number), std::back_inserter(articles),
                         [&](auto const& article) { return article->GetArticleIndex(controller) == number; });
}

void ExportTaggingHelpers::ReparentArticles(ExportArticleList const& articles, std::vector<int> const& numbers)
{
    for (std::size_t i = 0; i < articles.size(); ++i) {
        if (articles[i])
            articles[i]->SetArticleIndex(NumberAt(numbers, i));
    }
}

void ExportTaggingHelpers::RenumberArticles(DocumentController& controller, int from, int delta)
{
    if (delta != 0)
        ChangeNumbers(
            controller, [=](int number) { return number >= from ? Offset(number, delta) : number; },
            KeysFrom(controller, from));
}

// Nodes and records move together. Runs with no shift are left out of the keys, and as runs are
// ascending and apart, the keys gathered from them are ascending too.
void ExportTaggingHelpers::RemapArticleNumbers(DocumentController& controller, NumberRuns const& runs)
{
    std::vector<int> keys; // of the records that move
    auto const& present = controller.GetDocument()->GetArticles();
    for (auto const& run : runs.GetRuns()) {
        for (auto entry = present.lower_bound(run.first);
             run.shift != 0 && entry != present.end() && entry->first <= run.last; ++entry)
            keys.push_back(entry->first);
    }
    ChangeNumbers(
        controller, [&](int number) { return runs.Remap(number); }, keys);
}

void ExportTaggingHelpers::RemapSequenceNumbers(DocumentController& controller, int number, NumberMap const& map)
{
    // Each old number is looked up once in the unchanged map, so a map that swaps 0 and 1 works
    // without a spare number.
    for (auto* member : GetMembers(controller, number))
        member->SetSequenceIndex(Remap(map, member->GetSequenceIndex()));
}

void ExportTaggingHelpers::RemapSequenceNumbers(DocumentController& controller, std::map<int, NumberMap> const& maps)
{
    if (maps.empty())
        return;
    std::unordered_set<ExportTaggingInterface const*> seen;
    for (auto* const node : controller.GetDocument()->ListRegistered(RegisteredKind::ReadingOrder)) {
        auto& tagging = GetExportTagging(*node);
        // Keys are compared with the article numbers that nodes carry at the time of the call, so
        // maps keyed by old numbers must be applied before the articles are renumbered.
        auto const map = maps.find(tagging.GetArticleIndex());
        if (map != maps.end() && seen.insert(&tagging).second)
            tagging.SetSequenceIndex(Remap(map->second, tagging.GetSequenceIndex()));
    }
}

void ExportTaggingHelpers::DesequenceArticles(DocumentController& controller, ExportArticleList const& articles)
{
    DocumentNode::ArticleMap parked;
    int key = 0;
    for (auto const& article : articles) {
        // Only articles with a record use up a key: group, single node, group gives -1 and -2. The
        // numbers of the nodes are not touched.
        if (article && article->GetArticle())
            parked[--key] = article->GetArticle();
    }
    MoveRecords(*controller.GetDocument(), parked);
}

void ExportTaggingHelpers::SetArticlesAndSequenceNumbers(DocumentController& controller,
                                                         ExportArticleList const& articles,
                                                         std::vector<int> const& numbers,
                                                         std::vector<int> const& sequences)
{
    // Nodes of groups and single articles alike take their number here; below, a group only needs
    // its record moved, while an article without a record gets a sequence number, or
    // NoExportNumber where the list is too short.
    ReparentArticles(articles, numbers);
    DocumentNode::ArticleMap records;
    for (std::size_t i = 0; i < articles.size(); ++i) {
        if (articles[i] && articles[i]->GetArticle())
            records[NumberAt(numbers, i)] = articles[i]->GetArticle();
        else if (articles[i])
            articles[i]->SetSequenceIndex(NumberAt(sequences, i));
    }
    MoveRecords(*controller.GetDocument(), records);
}

} // namespace Commands
