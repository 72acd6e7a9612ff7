#include "commands/export/ReadingOrderChange.h"

#include "platform/kernel/Properties.h"

#include <limits>
#include <optional>
#include <set>
#include <unordered_map>

namespace Commands {
namespace {

using Helpers = ExportTaggingHelpers;
using SequenceMaps = std::map<int, Helpers::NumberMap>;

Helpers::NumberMap Invert(Helpers::NumberMap const& map)
{
    Helpers::NumberMap inverse;
    for (auto const& [from, to] : map)
        inverse[to] = from;
    return inverse;
}

/// The count of groups; then for each its number, the count of its pairs, and the pairs.
std::vector<int> Flatten(SequenceMaps const& maps)
{
    std::vector<int> flat{static_cast<int>(maps.size())};
    for (auto const& [group, map] : maps) {
        flat.insert(flat.end(), {group, static_cast<int>(map.size())});
        for (auto const& [from, to] : map)
            flat.insert(flat.end(), {from, to});
    }
    return flat;
}

SequenceMaps Unflatten(std::vector<int> const& flat)
{
    SequenceMaps maps;
    std::size_t next = 1;
    auto const hasPair = [&] { return next + 2 <= flat.size(); };
    for (int groups = flat.empty() ? 0 : flat.front(); groups > 0 && hasPair(); --groups) {
        // A group with no pairs is kept as it was saved, so that the map saves the same bytes again.
        auto& map = maps[flat[next++]];
        for (int pairs = flat[next++]; pairs > 0 && hasPair(); --pairs, next += 2)
            map[flat[next]] = flat[next + 1];
    }
    return maps;
}

} // namespace

ExportArticleList ReadingOrderChange::ResolveGroups(DocumentController const& controller,
                                                    ExportArticleList const& listed, ExportArticleList const& ofNodes)
{
    std::unordered_map<ExportArticle const*, Kernel::Counted<ExportArticleCollector>> current;
    for (auto const& article : ofNodes) {
        if (article->GetArticle())
            current.try_emplace(article->GetArticle().Get(), article);
    }

    ExportArticleList resolved;
    std::unordered_set<int> groups;
    for (auto const& article : listed) {
        if (!article)
            continue;
        if (!article->GetArticle()) {
            resolved.push_back(article);
        } else if (controller.GetDocument()->FindArticleNumber(article->GetArticle()) != NoExportNumber) {
            auto const found = current.find(article->GetArticle().Get());
            auto const& group = found != current.end()
                                    ? found->second
                                    : Kernel::MakeCounted<ExportArticleCollector>(article->GetArticle());
            resolved.push_back(group);
            groups.insert(group->GetArticleIndex(controller));
        }
    }
    std::erase_if(resolved, [&](auto const& article) {
        return !article->GetArticle() && groups.contains(article->GetArticleIndex(controller));
    });
    return resolved;
}

std::unordered_set<void const*> ReadingOrderChange::Begin(DocumentController const& controller)
{
    auto const given = std::exchange(*this, {}).articles;
    auto const isInDocument = [&](Node const* node) { return node->IsWithin(*controller.GetDocument()); };
    std::unordered_set<void const*> identities;
    for (auto const& article : given) {
        if (!article || !std::ranges::all_of(article->GetNodes(), isInDocument) ||
            !identities.insert(article->GetIdentity()).second)
            continue;
        articles.push_back(article);
        oldNumbers.push_back(article->GetArticleIndex(controller));
        oldSequences.push_back(article->GetSequenceIndex());
    }
    return identities;
}

std::vector<ReadingOrderChange::StayingRun>
ReadingOrderChange::ListStayingRuns(DocumentController const& controller, ExportArticleList const& listed,
                                    std::unordered_set<void const*> const& moved) const
{
    auto const document = controller.GetDocument();
    auto const& records = document->GetArticles();
    std::set<int> ofNodes;
    for (auto const& article : listed) {
        if (int const number = article->GetArticleIndex(controller); number >= 0)
            ofNodes.insert(number);
    }

    // A number is freed when only moved articles have it: every key of a moved group's record, and the number of a
    // moved single that no single which stays shares.
    std::set<int> freed;
    std::map<int, bool> singles; // by number: whether no single that stays has it
    for (auto const& article : articles) {
        if (article->GetArticle()) {
            for (int const key : document->FindArticleKeys(article->GetArticle())) {
                if (key >= 0)
                    freed.insert(key);
            }
        } else if (int const number = article->GetArticleIndex(controller);
                   ofNodes.contains(number) && !records.contains(number)) {
            singles.try_emplace(number, true);
        }
    }
    for (auto const& article : listed) {
        auto const single = article->GetArticle() ? singles.end() : singles.find(article->GetArticleIndex(controller));
        if (single != singles.end() && !moved.contains(article->GetIdentity()))
            single->second = false;
    }
    for (auto const& [number, onlyMoved] : singles) {
        if (onlyMoved)
            freed.insert(number);
    }

    auto const nextInUse = [&](std::int64_t after) -> std::optional<int> {
        int const from = static_cast<int>(std::max<std::int64_t>(after + 1, 0));
        auto const node = ofNodes.lower_bound(from);
        auto const record = records.lower_bound(from);
        if (node == ofNodes.end() && record == records.end())
            return std::nullopt;
        if (node == ofNodes.end())
            return record->first;
        return record == records.end() ? *node : std::min(*node, record->first);
    };
    std::vector<StayingRun> runs;
    std::int64_t free = 0;
    std::int64_t freedBelow = 0;
    std::int64_t position = -1; // every number up to it has been looked at
    for (auto first = nextInUse(position); first && position < std::numeric_limits<int>::max();
         first = nextInUse(position)) {
        // One turn for each gap in the numbers: a stored map names every number that stays, so a gap must be known.
        free += *first - position - 1;
        // Consecutive numbers in use: a run of keys at a time, else a number of a node.
        int last = *first;
        for (;;) {
            last = std::max(last, document->FindEndOfKeyRun(last).value_or(last));
            if (last == std::numeric_limits<int>::max() || (!ofNodes.contains(last + 1) && !records.contains(last + 1)))
                break;
            ++last;
        }
        std::int64_t from = *first;
        for (auto leaving = freed.lower_bound(*first); leaving != freed.end() && *leaving <= last; ++leaving) {
            if (from < *leaving)
                runs.push_back({static_cast<int>(from), *leaving - 1, free, freedBelow});
            ++free;
            ++freedBelow;
            from = std::int64_t{*leaving} + 1;
        }
        if (from <= last)
            runs.push_back({static_cast<int>(from), last, free, freedBelow});
        position = last;
    }
    return runs;
}

void ReadingOrderChange::Apply(DocumentController& controller, std::vector<int> const& numbers,
                               std::vector<int> const& sequences) const
{
    Helpers::RemapSequenceNumbers(controller, sequenceMaps);
    Helpers::DesequenceArticles(controller, articles);
    Helpers::RemapArticleNumbers(controller, numberMap);
    Helpers::SetArticlesAndSequenceNumbers(controller, articles, numbers, sequences);
}

void ReadingOrderChange::Revert(DocumentController& controller) const
{
    SequenceMaps inverse;
    for (auto const& [group, map] : sequenceMaps) {
        // Two groups that a stored map gives one number take their turns.
        if (int const number = numberMap.Remap(group); !inverse.try_emplace(number, Invert(map)).second)
            Helpers::RemapSequenceNumbers(controller, number, Invert(map));
    }
    Helpers::RemapSequenceNumbers(controller, inverse);
    Helpers::DesequenceArticles(controller, articles);
    Helpers::RemapArticleNumbers(controller, numberMap.Inverted());
    Helpers::SetArticlesAndSequenceNumbers(controller, articles, oldNumbers, oldSequences);
}

void ReadingOrderChange::SaveArticles(Kernel::OutSerialiser& out) const
{
    // Every number that stays, as the format has it: linear in what is written.
    SaveMapProperty(out, "mmap"_tag, numberMap.Expand());
    SaveObjectArrayProperty(out, "artc"_tag, articles);
}

void ReadingOrderChange::SaveOldPlaces(Kernel::OutSerialiser& out) const
{
    out.SaveTypes("oldp"_tag, oldNumbers);
    out.SaveTypes("olds"_tag, oldSequences);
    out.SaveTypes("seqm"_tag, Flatten(sequenceMaps));
}

void ReadingOrderChange::Load(Kernel::InSerialiser const& in)
{
    auto map = numberMap.Expand();
    LoadMapProperty(in, "mmap"_tag, map);
    numberMap = NumberRuns(map);
    LoadObjectArrayProperty(in, "artc"_tag, articles);
    in.LoadTypes("oldp"_tag, oldNumbers);
    in.LoadTypes("olds"_tag, oldSequences);
    if (std::vector<int> flat; in.LoadTypes("seqm"_tag, flat))
        sequenceMaps = Unflatten(flat);
}

} // namespace Commands
