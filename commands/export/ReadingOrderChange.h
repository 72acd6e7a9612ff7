#pragma once

#include "commands/export/ExportTaggingHelpers.h"

#include <unordered_set>

namespace Commands {

/// Some articles taken from their places in the reading order, and the renumbering of the rest that makes room for
/// them.
struct CORVANE_API ReadingOrderChange
{
    using NumberMap = ExportTaggingHelpers::NumberMap;

    /// Replaces each group of `listed` by the current collector of its record, whose members may differ, and drops a
    /// group whose record the document no longer keeps, and the members of a group that is listed: they move with it.
    /// `ofNodes` is DocumentController::GetExportArticlesOfNodes(); an empty group, which it lacks, gets a collector of
    /// its record. Begin does none of this.
    static ExportArticleList ResolveGroups(DocumentController const& controller, ExportArticleList const& listed,
                                           ExportArticleList const& ofNodes);

    /// Starts afresh: drops the articles that are repeated or not in the document, notes where the others stand, and
    /// returns their identities.
    std::unordered_set<void const*> Begin(DocumentController const& controller);

    /// Numbers in use that stay, first to last, with the count of numbers below the first that are free: in use by
    /// nothing, or by nothing but the articles that move. Of those, `freed` counts the latter.
    struct StayingRun
    {
        int first = 0;
        int last = 0;
        std::int64_t free = 0;
        std::int64_t freed = 0;
    };
    /// After Begin, in ascending order: the keys of the records and the numbers of the articles of nodes, which are
    /// listed. Costs what those articles and the runs are, however many groups keep their numbers.
    std::vector<StayingRun> ListStayingRuns(DocumentController const& controller, ExportArticleList const& listed,
                                            std::unordered_set<void const*> const& moved) const;

    /// Renumbers what stays, and puts the articles in the given places.
    void Apply(DocumentController& controller, std::vector<int> const& numbers,
               std::vector<int> const& sequences) const;
    void Revert(DocumentController& controller) const;

    /// In two halves, because the move command has a field between them.
    void SaveArticles(Kernel::OutSerialiser& out) const;
    void SaveOldPlaces(Kernel::OutSerialiser& out) const;
    void Load(Kernel::InSerialiser const& in);

    ExportArticleList articles;
    std::vector<int> oldNumbers;
    std::vector<int> oldSequences;
    /// For the articles that stay: stored whole, kept as runs.
    NumberRuns numberMap;
    /// For the members that stay, by the old number of their group.
    std::map<int, NumberMap> sequenceMaps;
};

} // namespace Commands
