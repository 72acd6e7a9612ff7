#include "commands/export/ReadingOrderChange.h"

#include "platform/kernel/Properties.h"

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
        int const group = flat[next++];
        for (int pairs = flat[next++]; pairs > 0 && hasPair(); --pairs, next += 2)
            maps[group][flat[next]] = flat[next + 1];
    }
    return maps;
}

} // namespace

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

void ReadingOrderChange::Apply(DocumentController& controller, std::vector<int> const& numbers,
                               std::vector<int> const& sequences) const
{
    for (auto const& [group, map] : sequenceMaps)
        Helpers::RemapSequenceNumbers(controller, group, map);
    Helpers::DesequenceArticles(controller, articles);
    Helpers::RemapArticleNumbers(controller, numberMap);
    Helpers::SetArticlesAndSequenceNumbers(controller, articles, numbers, sequences);
}

void ReadingOrderChange::Revert(DocumentController& controller) const
{
    for (auto const& [group, map] : sequenceMaps)
        Helpers::RemapSequenceNumbers(controller, Helpers::Remap(numberMap, group), Invert(map));
    Helpers::DesequenceArticles(controller, articles);
    Helpers::RemapArticleNumbers(controller, Invert(numberMap));
    Helpers::SetArticlesAndSequenceNumbers(controller, articles, oldNumbers, oldSequences);
}

void ReadingOrderChange::SaveArticles(Kernel::OutSerialiser& out) const
{
    SaveMapProperty(out, "mmap"_tag, numberMap);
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
    LoadMapProperty(in, "mmap"_tag, numberMap);
    LoadObjectArrayProperty(in, "artc"_tag, articles);
    in.LoadTypes("oldp"_tag, oldNumbers);
    in.LoadTypes("olds"_tag, oldSequences);
    if (std::vector<int> flat; in.LoadTypes("seqm"_tag, flat))
        sequenceMaps = Unflatten(flat);
}

} // namespace Commands
