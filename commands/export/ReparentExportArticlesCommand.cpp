#include "commands/export/ReparentExportArticlesCommand.h"

#include "platform/kernel/Properties.h"

namespace Commands {
namespace {

using Helpers = ExportTaggingHelpers;

/// Closes up a series of numbers, given in ascending order, from which some leave. Gaps that were there stay.
class ClosingSeries
{
public:
    void Add(int number, bool leaves)
    {
        if (number != NoExportNumber)
            (leaves ? m_leaving : m_staying).insert(number);
    }

    bool LosesAny() const { return !m_leaving.empty(); }

    int CloseUp(int number) const
    {
        // A number that two share is not free while one of them stays.
        auto const freed = std::count_if(m_leaving.begin(), m_leaving.lower_bound(number),
                                         [this](int leaving) { return !m_staying.contains(leaving); });
        return number - static_cast<int>(freed);
    }

    Helpers::NumberMap MakeMap() const
    {
        Helpers::NumberMap map;
        for (int const number : m_staying)
            map[number] = CloseUp(number);
        return map;
    }

private:
    std::set<int> m_staying;
    std::set<int> m_leaving;
};

} // namespace

void ReparentExportArticlesCommand::PlanMembers(DocumentController const& controller,
                                                ExportArticleCollector const& group,
                                                std::unordered_set<void const*> const& moved)
{
    ClosingSeries members;
    for (auto const& member : group.Unpack())
        members.Add(member->GetSequenceIndex(), moved.contains(member->GetIdentity()));
    int const number = group.GetArticleIndex(controller);
    if (number != m_parent && !members.LosesAny())
        return;

    auto map = members.MakeMap();
    if (number == m_parent) {
        int const last = Helpers::GetMaximumSequenceNumber(controller, number);
        int const before = m_position >= 0 && m_position <= last ? m_position : Helpers::Offset(last, 1);
        for (auto entry = map.lower_bound(before); entry != map.end(); ++entry)
            entry->second = Helpers::Offset(entry->second, std::ssize(moved));
        m_position = members.CloseUp(before);
    }
    // A group all of whose members leave keeps no map, for none stays to be renumbered; an empty target keeps its empty
    // one.
    if (!map.empty() || !members.LosesAny())
        m_change.sequenceMaps[number] = std::move(map);
}

void ReparentExportArticlesCommand::Plan(DocumentController& controller)
{
    if (m_parent < 0 || !Helpers::IsArticleGroup(controller, m_parent)) {
        m_change = {};
        return;
    }
    std::erase_if(m_change.articles, [](auto const& article) { return article && article->GetArticle(); });
    auto const moved = m_change.Begin(controller);
    auto const ofNodes = controller.GetExportArticlesOfNodes();

    // The target group, and each that loses members. An empty target is not listed.
    std::map<int, Kernel::Counted<ExportArticleCollector>> groups;
    for (auto const& article : ofNodes) {
        if (article->GetArticle())
            groups.try_emplace(article->GetArticleIndex(controller), article);
    }
    std::map<int, Kernel::Counted<ExportArticleCollector>> touched;
    for (int const number : m_change.oldNumbers) {
        if (auto const group = groups.find(number); group != groups.end())
            touched.insert(*group);
    }
    if (auto const target = groups.find(m_parent); target != groups.end())
        touched.insert(*target);
    else
        touched.try_emplace(
            m_parent, Kernel::MakeCounted<ExportArticleCollector>(controller.GetDocument()->GetArticle(m_parent)));
    for (auto const& [number, group] : touched)
        PlanMembers(controller, *group, moved);

    // Gaps that were there stay; the numbers that single articles give up close up.
    auto const staying = m_change.ListStayingRuns(controller, ofNodes, moved);
    for (auto const& run : staying)
        m_change.numberMap.Add(run.first, run.last, -run.freed);
    auto const parent = std::ranges::upper_bound(staying, m_parent, {}, &ReadingOrderChange::StayingRun::first);
    if (parent != staying.begin())
        m_parent = static_cast<int>(m_parent - std::prev(parent)->freed);
}

void ReparentExportArticlesCommand::Apply(DocumentController& controller)
{
    auto const count = m_change.articles.size();
    m_change.Apply(controller, std::vector(count, m_parent), Helpers::CountFrom(m_position, count));
}

void ReparentExportArticlesCommand::Save(Kernel::OutSerialiser& out) const
{
    DocumentCommand::Save(out);
    m_change.SaveArticles(out);
    m_change.SaveOldPlaces(out);
    out.SaveType("prnt"_tag, m_parent);
    out.SaveType("posn"_tag, m_position);
}

bool ReparentExportArticlesCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store,
                                         unsigned short version)
{
    m_change.Load(in);
    in.LoadType("prnt"_tag, m_parent);
    in.LoadType("posn"_tag, m_position);
    return DocumentCommand::Load(in, store, version);
}

} // namespace Commands
