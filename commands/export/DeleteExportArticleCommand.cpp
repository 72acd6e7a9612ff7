/*
 * Splits an article group into single articles and can join them again. Plan records the members
 * and their sequence numbers, which Apply and Revert then use without collecting them anew.
 */
#include "commands/export/DeleteExportArticleCommand.h"

#include "commands/export/ExportTaggingHelpers.h"

namespace Commands {

using Helpers = ExportTaggingHelpers;

ExportArticleList DeleteExportArticleCommand::GetMembers() const
{
    return m_articles.empty() ? ExportArticleList() : m_articles.front()->Unpack();
}

void DeleteExportArticleCommand::Plan(DocumentController& controller)
{
    // Cleared before the index check, so a negative index leaves no members from an earlier Plan.
    m_articles.clear();
    m_sequences.clear();
    if (m_index < 0)
        return;
    m_article = controller.GetDocument()->GetArticle(m_index);
    Helpers::CollectArticles(controller, m_articles, m_index);
    // GetMembers unpacks the first entry, so entries without nodes must not stand in front.
    std::erase_if(m_articles, [](auto const& article) { return article->GetNodes().empty(); });
    for (auto const& member : GetMembers())
        m_sequences.push_back(member->GetSequenceIndex());
}

void DeleteExportArticleCommand::Apply(DocumentController& controller)
{
    if (m_index < 0)
        return;
    auto const members = GetMembers();
    controller.GetDocument()->SetArticle(m_index, nullptr);
    // The later articles shift as one, gaps and all, so that shifting them back restores them.
    Helpers::RenumberArticles(controller, Helpers::Offset(m_index, 1), static_cast<int>(members.size()) - 1);
    // With index 2 and three members, article 3 has moved to 5, and the members take 2, 3 and 4.
    // Without members the shift is -1, which closes the gap.
    Helpers::SetArticlesAndSequenceNumbers(controller, members, Helpers::CountFrom(m_index, members.size()), {});
}

void DeleteExportArticleCommand::Revert(DocumentController& controller)
{
    if (m_index < 0)
        return;
    auto const members = GetMembers();
    int const count = static_cast<int>(members.size());
    // The members return to the shared number first, since article 5 moves back to 3, which a
    // member held until now.
    Helpers::SetArticlesAndSequenceNumbers(controller, members, std::vector(m_sequences.size(), m_index), m_sequences);
    Helpers::RenumberArticles(controller, Helpers::Offset(m_index, count), 1 - count);
    controller.GetDocument()->SetArticle(m_index, m_article);
}

void DeleteExportArticleCommand::Save(Kernel::OutSerialiser& out) const
{
    ArticleGroupCommand::Save(out);
    SaveObjectArrayProperty(out, "arts"_tag, m_articles);
    out.SaveTypes("seqs"_tag, m_sequences);
}

bool DeleteExportArticleCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    LoadObjectArrayProperty(in, "arts"_tag, m_articles);
    // GetMembers dereferences the first entry, so null ones are dropped.
    std::erase(m_articles, nullptr);
    in.LoadTypes("seqs"_tag, m_sequences);
    return ArticleGroupCommand::Load(in, store, version);
}

} // namespace Commands
