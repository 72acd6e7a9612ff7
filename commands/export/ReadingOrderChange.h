#pragma once

#include "commands/export/ExportTaggingHelpers.h"

#include <unordered_set>

namespace Commands {

/// Some articles taken from their places in the reading order, and the renumbering of the rest that makes room for
/// them.
struct CORVANE_API ReadingOrderChange
{
    using NumberMap = ExportTaggingHelpers::NumberMap;

    /// Starts afresh: drops the articles that are repeated or not in the document, notes where the others stand, and
    /// returns their identities.
    std::unordered_set<void const*> Begin(DocumentController const& controller);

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
    /// For the articles that stay.
    NumberMap numberMap;
    /// For the members that stay, by the old number of their group.
    std::map<int, NumberMap> sequenceMaps;
};

} // namespace Commands
