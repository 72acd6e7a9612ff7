/*
 * Moves articles to the place behind a target number in the reading order. Planning first numbers
 * the articles that have none, then works out how what stays shifts and where the moved ones go
 * in. Applying and reverting replay those stored results without planning again, and reverting
 * undoes the two steps in the opposite order.
 */
#include "commands/export/MoveExportArticlesCommand.h"

#include "platform/kernel/Properties.h"

namespace Commands {
namespace {

using Helpers = ExportTaggingHelpers;

} // namespace

void MoveExportArticlesCommand::NumberTheUnnumbered(DocumentController& controller)
{
    // Collecting by number appends, so a list left from an earlier plan must go first. With 7 as
    // the highest number, three unnumbered articles become 8, 9 and 10.
    m_unnumbered.clear();
    Helpers::CollectArticles(controller, m_unnumbered, NoExportNumber);
    int const highest = Helpers::GetHighestArticleNumber(controller);
    m_numbersOfUnnumbered = Helpers::CountFrom(Helpers::Offset(highest, 1), m_unnumbered.size());
    Helpers::SetArticlesAndSequenceNumbers(controller, m_unnumbered, m_numbersOfUnnumbered, {});
}

void MoveExportArticlesCommand::CloseUpMembers(ExportArticleCollector const& group, int number,
                                               std::unordered_set<void const*> const& moved)
{
    for (auto const& member : group.Unpack()) {
        if (member->GetSequenceIndex() != NoExportNumber && !moved.contains(member->GetIdentity())) {
            auto& map = m_change.sequenceMaps[number];
            // The size before insertion is the new sequence number, so members are counted from 0
            // as they are unpacked. If 4, 6 and 9 are present and 6 moves away, 4 becomes 0 and 9
            // becomes 1. Members with equal sequence numbers share one entry.
            map.try_emplace(member->GetSequenceIndex(), static_cast<int>(map.size()));
        }
    }
}

void MoveExportArticlesCommand::Plan(DocumentController& controller)
{
    // This changes the document during planning, because the articles and runs collected below
    // must already carry these numbers.
    NumberTheUnnumbered(controller);
    auto const ofNodes = controller.GetExportArticlesOfNodes();
    m_change.articles = ReadingOrderChange::ResolveGroups(controller, m_change.articles, ofNodes);
    auto const moved = m_change.Begin(controller);

    // What stays closes up, and what is behind the target makes room for what moves.
    auto const room = static_cast<std::int64_t>(moved.size());
    m_insertionPoint = 0;
    // A run across the target is split there, front part first to keep the map ascending. For a
    // run 3 to 6 with 1 free, target 4 and one moved article, 3 and 4 shift by -1, the insertion
    // point is 4 - 1 + 1 = 4, and 5 and 6 shift by 1 - 1 = 0. With no run at or before the target,
    // insertion starts at 0.
    for (auto const& run : m_change.ListStayingRuns(controller, ofNodes, moved)) {
        if (run.first <= m_target) {
            int const last = std::min(run.last, m_target);
            m_change.numberMap.Add(run.first, last, -run.free);
            m_insertionPoint = static_cast<int>(last - run.free + 1);
        }
        if (run.last > m_target)
            m_change.numberMap.Add(std::max(run.first, m_target + 1), run.last, room - run.free);
    }
    // Groups in front of the target close up the gaps that their members leave; those behind keep them. A stored move
    // lists every member that stays of each group in front, whether its number changes or not, so this reads them all.
    for (auto const& article : ofNodes) {
        int const number = article->GetArticleIndex(controller);
        if (article->GetArticle() && number <= m_target && !moved.contains(article->GetIdentity()))
            CloseUpMembers(*article, number, moved);
    }
}

void MoveExportArticlesCommand::Apply(DocumentController& controller)
{
    // Repeats on Do what planning has done, but Redo needs it, since Revert takes these numbers
    // off again.
    Helpers::SetArticlesAndSequenceNumbers(controller, m_unnumbered, m_numbersOfUnnumbered, {});
    m_change.Apply(controller, Helpers::CountFrom(m_insertionPoint, m_change.articles.size()), {});
}

void MoveExportArticlesCommand::Revert(DocumentController& controller)
{
    m_change.Revert(controller);
    // Comes last because the change was planned on top of these numbers. The empty lists turn them
    // back into NoExportNumber.
    Helpers::SetArticlesAndSequenceNumbers(controller, m_unnumbered, {}, {});
}

// Stores the planned results along with the target, since undoing or redoing a loaded command does
// not plan again.
void MoveExportArticlesCommand::Save(Kernel::OutSerialiser& out) const
{
    DocumentCommand::Save(out);
    m_change.SaveArticles(out);
    SaveObjectArrayProperty(out, "unsq"_tag, m_unnumbered);
    m_change.SaveOldPlaces(out);
    out.SaveType("trgt"_tag, m_target);
    out.SaveType("insp"_tag, m_insertionPoint);
    out.SaveTypes("unsn"_tag, m_numbersOfUnnumbered);
}

bool MoveExportArticlesCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    m_change.Load(in);
    LoadObjectArrayProperty(in, "unsq"_tag, m_unnumbered);
    in.LoadType("trgt"_tag, m_target);
    in.LoadType("insp"_tag, m_insertionPoint);
    in.LoadTypes("unsn"_tag, m_numbersOfUnnumbered);
    return DocumentCommand::Load(in, store, version);
}

} // namespace Commands
