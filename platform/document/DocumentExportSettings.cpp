/*
 * Keeps article records by number, CSS files in order, a cover and metadata, and turns the node
 * tree into a list of articles. ListArticles has a visitor group the tagged nodes by number, then
 * joins the groups with the records. A change of the records advances a revision, by which
 * FindArticleNumber knows that its reverse lookup is out of date.
 */
#include "platform/document/DocumentExportSettings.h"

#include "platform/document/DOMVisitor.h"
#include "platform/kernel/Properties.h"

namespace {

/// Finds the nodes of the reading order by article number, in document order and one for each story.
class TaggedNodeVisitor : public DOMVisitorT<TaggedNodeVisitor>
{
public:
    TaggedNodeVisitor() { AddTranslator<Node>(); }

    bool Receive(Kernel::NonCounted<Node> node)
    {
        auto const& tagging = GetExportTagging(*node);
        int const number = tagging.GetArticleIndex();
        // The set is asked last, so a node that the first test turns away does not use up its
        // tagging: a later node with the same tagging can still be taken.
        if ((number != NoExportNumber || node->IsIncludeUntagged()) && m_seen.insert(&tagging).second)
            (number == NoExportNumber ? unnumbered : numbered[number]).emplace_back(node);
        return false;
    }

    std::map<int, ExportArticleCollector::Nodes> numbered;
    ExportArticleCollector::Nodes unnumbered;

private:
    std::unordered_set<ExportTaggingInterface const*> m_seen;
};

void AppendSingles(ExportArticleList& articles, ExportArticleCollector::Nodes const& nodes)
{
    for (auto const& node : nodes)
        articles.push_back(Kernel::MakeCounted<ExportArticleCollector>(node));
}

} // namespace

Kernel::Counted<ExportArticle> DocumentExportSettings::GetArticle(int number) const
{
    auto const found = m_articles.find(number);
    return found != m_articles.end() ? found->second : nullptr;
}

void DocumentExportSettings::SetArticles(ArticleMap articles)
{
    Kernel::Rollback::Assign(this, m_articles, std::move(articles));
    m_articlesRevision.Advance(this);
}

void DocumentExportSettings::SetArticle(int number, Kernel::Counted<ExportArticle> article)
{
    // The old map has to be noted before either branch changes it. A null article removes the
    // record.
    Kernel::Rollback::Keep(this, m_articles);
    m_articlesRevision.Advance(this);
    if (article)
        m_articles[number] = std::move(article);
    else
        m_articles.erase(number);
}

int DocumentExportSettings::FindArticleNumber(ExportArticle const* article) const
{
    // Made again after a change of the records, rather than kept in step with each, so that every edit of them, and
    // every edit taken back, stays one note.
    if (m_numberCache.revision != m_articlesRevision.Get()) {
        m_numberCache.numbers.clear();
        // Negative numbers are passed over. A record held under both 2 and 5 is found as 2, since
        // the map runs upwards and try_emplace keeps the first.
        for (auto group = m_articles.lower_bound(0); group != m_articles.end(); ++group)
            m_numberCache.numbers.try_emplace(group->second.Get(), group->first);
        m_numberCache.revision = m_articlesRevision.Get();
    }
    auto const found = m_numberCache.numbers.find(article);
    return found != m_numberCache.numbers.end() ? found->second : NoExportNumber;
}

ExportArticleList DocumentExportSettings::ListArticles(Node& root) const
{
    TaggedNodeVisitor visitor;
    visitor.Visit(&root);
    // A record that no node refers to gets an empty group and so is still listed; groups with
    // nodes are left as they are.
    for (auto group = m_articles.lower_bound(0); group != m_articles.end(); ++group)
        visitor.numbered.try_emplace(group->first);

    ExportArticleList articles;
    for (auto& [number, nodes] : visitor.numbered) {
        // Nodes with equal sequence indices stay in document order: A, B, C with 2, 1, 1 become B,
        // C, A.
        std::ranges::stable_sort(nodes, {}, [](Node* node) { return GetExportTagging(*node).GetSequenceIndex(); });
        if (auto const record = GetArticle(number))
            articles.push_back(Kernel::MakeCounted<ExportArticleCollector>(record, std::move(nodes)));
        else
            AppendSingles(articles, nodes);
    }
    AppendSingles(articles, visitor.unnumbered);
    return articles;
}

void DocumentExportSettings::AddCssFile(Kernel::Counted<EPub::CSSFile const> file, int position)
{
    // With three files, 0 to 2 insert before that file, while -1, 3 or more append.
    bool const inside = position >= 0 && position < std::ssize(m_cssFiles);
    if (file)
        Kernel::Rollback::Insert(this, m_cssFiles, inside ? static_cast<std::size_t>(position) : m_cssFiles.size(),
                                 std::move(file));
}

void DocumentExportSettings::RemoveCssFile(Kernel::Counted<EPub::CSSFile const> const& file)
{
    // Searched from the back, so the later of two equal entries goes. For a match at the last of
    // three files, rend() - found is 3 and the index 2.
    auto const found = std::find(m_cssFiles.rbegin(), m_cssFiles.rend(), file);
    if (found != m_cssFiles.rend())
        Kernel::Rollback::Erase(this, m_cssFiles, static_cast<std::size_t>(m_cssFiles.rend() - found - 1));
}

void DocumentExportSettings::RemoveCssFile(int index)
{
    if (index >= 0 && index < std::ssize(m_cssFiles))
        Kernel::Rollback::Erase(this, m_cssFiles, static_cast<std::size_t>(index));
}

void DocumentExportSettings::SaveExportSettings(Kernel::OutSerialiser& out) const
{
    SaveMapProperty(out, "Arts"_tag, m_articles);
    SaveObjectArrayProperty(out, "CSSs"_tag, m_cssFiles);
    SaveObjectProperty(out, "Covr"_tag, m_cover);
    SaveObjectProperty(out, "Accs"_tag, m_metadata);
}

void DocumentExportSettings::LoadExportSettings(Kernel::InSerialiser const& in)
{
    LoadMapProperty(in, "Arts"_tag, m_articles);
    // The map was read in place, so a lookup made from the earlier one must not pass for current.
    m_articlesRevision.Advance(this);
    LoadObjectArrayProperty(in, "CSSs"_tag, m_cssFiles);
    // AddCssFile lets no null in, and a loaded list is held to the same rule.
    std::erase(m_cssFiles, nullptr);
    LoadObjectProperty(in, "Covr"_tag, m_cover);
    LoadObjectProperty(in, "Accs"_tag, m_metadata);
}
