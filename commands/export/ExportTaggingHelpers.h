#pragma once

#include "platform/document/DocumentController.h"

namespace Commands {

/// The edits of the reading order that keep the nodes' numbers and the groups' records in step. Lists may come from
/// stored commands: an empty element is skipped, and a number that is missing counts as NoExportNumber.
class CORVANE_API ExportTaggingHelpers
{
public:
    /// From old numbers to new ones. A number that is no key stays.
    using NumberMap = std::map<int, int>;

    static int Remap(NumberMap const& map, int number);
    /// The sum, held within int.
    static int Offset(int number, std::ptrdiff_t delta);
    /// first, first + 1 and so on.
    static std::vector<int> CountFrom(int first, std::size_t count);

    /// These two give NoExportNumber when there is none.
    static int GetHighestArticleNumber(DocumentController const& controller);
    static int GetMaximumSequenceNumber(DocumentController const& controller, int number);
    static bool IsArticleGroup(DocumentController const& controller, int number);

    /// Replaces the list by all articles.
    static void CollectArticles(DocumentController const& controller, ExportArticleList& articles);
    /// Appends those with the number.
    static void CollectArticles(DocumentController const& controller, ExportArticleList& articles, int number);

    /// Numbers the nodes of each article and leaves the records alone.
    static void ReparentArticles(ExportArticleList const& articles, std::vector<int> const& numbers);
    /// Shifts every number of at least `from`.
    static void RenumberArticles(DocumentController& controller, int from, int delta);
    static void RemapArticleNumbers(DocumentController& controller, NumberMap const& map);
    static void RemapSequenceNumbers(DocumentController& controller, int number, NumberMap const& map);

    /// Parks the records of the groups under -1, -2 and so on, where renumbering the rest cannot overwrite them.
    static void DesequenceArticles(DocumentController& controller, ExportArticleList const& articles);
    /// A group moves with its record, and its members keep their order.
    static void SetArticlesAndSequenceNumbers(DocumentController& controller, ExportArticleList const& articles,
                                              std::vector<int> const& numbers, std::vector<int> const& sequences);
};

} // namespace Commands
