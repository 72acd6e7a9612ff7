#include "commands/export/MoveExportArticlesCommand.h"

#include "platform/kernel/Properties.h"

namespace Commands {
namespace {

using Helpers = ExportTaggingHelpers;

/// Replaces each listed group by the current one, whose members may differ, and drops those members: they move with it.
ExportArticleList ResolveGroups(DocumentController const& controller, ExportArticleList const& listed,
                                ExportArticleList const& current)
{
    std::unordered_map<void const*, Kernel::Counted<ExportArticleCollector>> currentByIdentity;
    for (auto const& article : current)
        currentByIdentity.try_emplace(article->GetIdentity(), article);

    ExportArticleList resolved;
    std::unordered_set<int> groups;
    for (auto const& article : listed) {
        if (!article)
            continue;
        if (!article->GetArticle()) {
            resolved.push_back(article);
        } else if (auto const group = currentByIdentity[article->GetIdentity()]) {
            resolved.push_back(group);
            groups.insert(group->GetArticleIndex(controller));
        }
    }
    std::erase_if(resolved, [&](auto const& article) {
        return !article->GetArticle() && groups.contains(article->GetArticleIndex(controller));
    });
    return resolved;
}

} // namespace

void MoveExportArticlesCommand::NumberTheUnnumbered(DocumentController& controller, ExportArticleList const& current)
{
    m_unnumbered.clear();
    Helpers::CollectArticles(controller, m_unnumbered, NoExportNumber);
    auto const numberedCount = current.size() - m_unnumbered.size();
    int const highest = numberedCount > 0 ? current[numberedCount - 1]->GetArticleIndex(controller) : NoExportNumber;
    m_numbersOfUnnumbered = Helpers::CountFrom(Helpers::Offset(highest, 1), m_unnumbered.size());
    Helpers::SetArticlesAndSequenceNumbers(controller, m_unnumbered, m_numbersOfUnnumbered, {});
}

void MoveExportArticlesCommand::CloseUpMembers(ExportArticleCollector const& group, int number,
                                               std::unordered_set<void const*> const& moved)
{
    for (auto const& member : group.Unpack()) {
        if (member->GetSequenceIndex() != NoExportNumber && !moved.contains(member->GetIdentity())) {
            auto& map = m_change.sequenceMaps[number];
            map.try_emplace(member->GetSequenceIndex(), static_cast<int>(map.size()));
        }
    }
}

void MoveExportArticlesCommand::Plan(DocumentController& controller)
{
    ExportArticleList current;
    Helpers::CollectArticles(controller, current);
    NumberTheUnnumbered(controller, current);
    m_change.articles = ResolveGroups(controller, m_change.articles, current);
    auto const moved = m_change.Begin(controller);

    m_insertionPoint = 0;
    for (auto const& article : current) {
        int const number = article->GetArticleIndex(controller);
        if (moved.contains(article->GetIdentity()) || m_change.numberMap.contains(number))
            continue;
        int const staying = static_cast<int>(m_change.numberMap.size());
        if (number <= m_target) {
            m_change.numberMap[number] = staying;
            m_insertionPoint = staying + 1;
            CloseUpMembers(*article, number, moved);
        } else {
            // Groups behind the target keep the gaps that their members leave.
            m_change.numberMap[number] = staying + static_cast<int>(moved.size());
        }
    }
}

void MoveExportArticlesCommand::Apply(DocumentController& controller)
{
    Helpers::SetArticlesAndSequenceNumbers(controller, m_unnumbered, m_numbersOfUnnumbered, {});
    m_change.Apply(controller, Helpers::CountFrom(m_insertionPoint, m_change.articles.size()), {});
}

void MoveExportArticlesCommand::Revert(DocumentController& controller)
{
    m_change.Revert(controller);
    Helpers::SetArticlesAndSequenceNumbers(controller, m_unnumbered, {}, {});
}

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
