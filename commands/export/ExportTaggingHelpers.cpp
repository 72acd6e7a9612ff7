#include "commands/export/ExportTaggingHelpers.h"

#include <unordered_set>

namespace Commands {
namespace {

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
        if (auto [entry, added] = result.try_emplace(changed, key, found->second); !added && entry->second.first < key)
            entry->second = {key, found->second};
    }
    if (vacated.empty())
        return;
    for (auto& [key, entry] : result) {
        auto const staying = present.find(key);
        bool const moves = std::ranges::binary_search(keys, key) && newNumber(key) != key;
        if (staying != present.end() && !moves && staying->first > entry.first)
            entry = {key, staying->second};
    }
    for (int const key : vacated) {
        if (!result.contains(key))
            document->SetArticle(key, nullptr);
    }
    for (auto& [key, entry] : result)
        document->SetArticle(key, std::move(entry.second));
}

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
    for (auto const* const record : moved) {
        for (int const key : document.FindArticleKeys(record)) {
            if (auto const given = records.find(key); given == records.end() || given->second != record)
                document.SetArticle(key, nullptr);
        }
    }
    for (auto const& [key, record] : records) {
        if (auto const present = document.GetArticle(key); !present || moved.contains(present))
            document.SetArticle(key, record);
    }
}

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

int ExportTaggingHelpers::Remap(NumberMap const& map, int number)
{
    auto const found = map.find(number);
    return found != map.end() ? found->second : number;
}

int ExportTaggingHelpers::Offset(int number, std::ptrdiff_t delta)
{
    using Limits = std::numeric_limits<int>;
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

void ExportTaggingHelpers::RemapArticleNumbers(DocumentController& controller, NumberMap const& map)
{
    std::vector<int> keys;
    for (auto const& entry : map)
        keys.push_back(entry.first);
    ChangeNumbers(
        controller, [&](int number) { return Remap(map, number); }, keys);
}

void ExportTaggingHelpers::RemapSequenceNumbers(DocumentController& controller, int number, NumberMap const& map)
{
    for (auto* member : GetMembers(controller, number))
        member->SetSequenceIndex(Remap(map, member->GetSequenceIndex()));
}

void ExportTaggingHelpers::DesequenceArticles(DocumentController& controller, ExportArticleList const& articles)
{
    DocumentNode::ArticleMap parked;
    int key = 0;
    for (auto const& article : articles) {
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
