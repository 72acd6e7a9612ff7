#pragma once

#include "platform/document/DocumentController.h"

namespace Commands {

/// A map from old numbers to new ones kept as runs of consecutive numbers that shift alike, so that it costs what it
/// changes rather than what it names: a stored command lists every number that stays, and most keep theirs.
class CORVANE_API NumberRuns
{
public:
    /// The numbers first to last, each of which becomes itself plus the shift.
    struct Run
    {
        int first = 0;
        int last = 0;
        std::int64_t shift = 0;
    };

    NumberRuns() = default;
    /// Runs of the map's entries.
    explicit NumberRuns(std::map<int, int> const& map);

    /// After every number so far; one that joins the last run with the same shift extends it.
    void Add(int first, int last, std::int64_t shift);
    /// A number in no run stays.
    int Remap(int number) const;
    std::vector<Run> const& GetRuns() const { return m_runs; }

    /// From new numbers to old ones. Where two numbers had become one, the higher of them comes back.
    NumberRuns Inverted() const;
    /// Every number of every run, as a stored command lists them.
    std::map<int, int> Expand() const;

private:
    /// Ascending and apart.
    std::vector<Run> m_runs;
};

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
    /// Costs what the runs that shift hold.
    static void RemapArticleNumbers(DocumentController& controller, NumberRuns const& runs);
    static void RemapSequenceNumbers(DocumentController& controller, int number, NumberMap const& map);
    /// The members of each article whose number is a key, in one pass over the reading order.
    static void RemapSequenceNumbers(DocumentController& controller, std::map<int, NumberMap> const& maps);

    /// Parks the records of the groups under -1, -2 and so on, where renumbering the rest cannot overwrite them.
    static void DesequenceArticles(DocumentController& controller, ExportArticleList const& articles);
    /// A group moves with its record, and its members keep their order.
    static void SetArticlesAndSequenceNumbers(DocumentController& controller, ExportArticleList const& articles,
                                              std::vector<int> const& numbers, std::vector<int> const& sequences);
};

} // namespace Commands
