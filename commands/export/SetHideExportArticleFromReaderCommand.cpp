/*
 * Sets the hidden state of a list of export articles and can put the former state back. Plan
 * records two flags per article, Apply writes the new state and Revert writes the recorded one, so
 * Plan has to run before the first Apply. Flags and articles are matched by index, in memory as in
 * the stream.
 */
#include "commands/export/SetHideExportArticleFromReaderCommand.h"

#include "platform/kernel/Properties.h"

namespace Commands {

Kernel::LocalisedString SetHideExportArticleFromReaderCommand::GetDescription() const
{
    return ArticleCommandDescription(m_hide ? "Hide from Reading Order" : "Unhide from Reading Order");
}

void SetHideExportArticleFromReaderCommand::Plan(DocumentController&)
{
    // Cleared first, so that planning again does not append a second set of flags behind the
    // first.
    m_oldHidden.clear();
    m_oldAutoHide.clear();
    for (auto const& article : m_articles) {
        // A null article records false in both lists instead of being skipped, which keeps entry i
        // of each list belonging to m_articles[i].
        m_oldHidden.push_back(article && article->IsHidden());
        m_oldAutoHide.push_back(article && article->IsAutoHide());
    }
}

void SetHideExportArticleFromReaderCommand::Apply(DocumentController&)
{
    for (auto const& article : m_articles) {
        if (article)
            article->SetHide(m_hide, false);
    }
}

void SetHideExportArticleFromReaderCommand::Revert(DocumentController&)
{
    // Loaded lists can differ in length, so only indices present in all three are restored: 3
    // articles with 2 flags each restore the first 2.
    auto const count = std::min({m_articles.size(), m_oldHidden.size(), m_oldAutoHide.size()});
    for (std::size_t i = 0; i < count; ++i) {
        if (m_articles[i])
            m_articles[i]->SetHide(m_oldHidden[i], m_oldAutoHide[i]);
    }
}

void SetHideExportArticleFromReaderCommand::Save(Kernel::OutSerialiser& out) const
{
    DocumentCommand::Save(out);
    out.SaveType("hide"_tag, m_hide);
    out.SaveTypes("ohds"_tag, m_oldHidden);
    out.SaveTypes("oats"_tag, m_oldAutoHide);
    SaveObjectArrayProperty(out, "arts"_tag, m_articles);
}

bool SetHideExportArticleFromReaderCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store,
                                                 unsigned short version)
{
    in.LoadType("hide"_tag, m_hide);
    in.LoadTypes("ohds"_tag, m_oldHidden);
    in.LoadTypes("oats"_tag, m_oldAutoHide);
    LoadObjectArrayProperty(in, "arts"_tag, m_articles);

    // Older streams hold a single article.
    if (bool hidden = false; in.LoadType("ohid"_tag, hidden))
        m_oldHidden.push_back(hidden);
    if (bool autoHide = false; in.LoadType("oaut"_tag, autoHide))
        m_oldAutoHide.push_back(autoHide);
    if (Kernel::Counted<ExportArticleCollector> article; LoadObjectProperty(in, "arti"_tag, article) && article)
        m_articles.push_back(article);
    return DocumentCommand::Load(in, store, version);
}

} // namespace Commands
