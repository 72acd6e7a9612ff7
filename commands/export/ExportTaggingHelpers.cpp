#include "commands/export/ExportTaggingHelpers.h"

#include <unordered_set>

namespace Commands {
namespace {

int NumberAt(std::vector<int> const& numbers, std::size_t index)
{
    return index < numbers.size() ? numbers[index] : NoExportNumber;
}

/// Gives each article, and each record, the number that the function returns for its present one.
template <class Function>
void ChangeNumbers(DocumentController& controller, Function newNumber)
{
    // What keeps its number is left alone, so that a step costs what it renumbers.
    for (auto const& article : controller.GetExportArticles()) {
        int const number = article->GetArticleIndex(controller);
        if (int const changed = newNumber(number); changed != number)
            article->SetArticleIndex(changed);
    }

    auto const& present = controller.GetDocument()->GetArticles();
    if (std::ranges::none_of(present, [&](auto const& entry) { return newNumber(entry.first) != entry.first; }))
        return;
    DocumentNode::ArticleMap records;
    for (auto const& [number, record] : present)
        records[newNumber(number)] = record;
    controller.GetDocument()->SetArticles(std::move(records));
}

/// Files the given records under their new keys, and under no other.
void MoveRecords(DocumentNode& document, DocumentNode::ArticleMap records)
{
    if (records.empty())
        return;
    std::unordered_set<ExportArticle const*> moved;
    for (auto const& entry : records)
        moved.insert(entry.second);
    for (auto const& [number, record] : document.GetArticles()) {
        if (!moved.contains(record))
            records[number] = record;
    }
    document.SetArticles(std::move(records));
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
    int highest = NoExportNumber;
    for (auto const& article : controller.GetExportArticles())
        highest = std::max(highest, article->GetArticleIndex(controller));
    return highest;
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
    std::ranges::copy_if(controller.GetExportArticles(), std::back_inserter(articles),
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
    ChangeNumbers(controller, [=](int number) { return number >= from ? Offset(number, delta) : number; });
}

void ExportTaggingHelpers::RemapArticleNumbers(DocumentController& controller, NumberMap const& map)
{
    ChangeNumbers(controller, [&](int number) { return Remap(map, number); });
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
    MoveRecords(*controller.GetDocument(), std::move(parked));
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
    MoveRecords(*controller.GetDocument(), std::move(records));
}

} // namespace Commands
