#pragma once

#include "platform/document/export/ExportArticle.h"
#include "platform/epub/Resources.h"

#include "platform/kernel/Rollback.h"
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

/// What a document keeps for e-book export. A base of DocumentNode.
class CORVANE_API DocumentExportSettings : public virtual Kernel::Countable
{
public:
    using ArticleMap = std::map<int, Kernel::Counted<ExportArticle>>;

    /// The records of the groups, by article number. A command may park some under negative keys while it runs.
    ArticleMap const& GetArticles() const { return m_articles; }
    void SetArticles(ArticleMap articles);
    Kernel::Counted<ExportArticle> GetArticle(int number) const;
    /// The lowest number of at least 0 under which the record is kept, or NoExportNumber.
    int FindArticleNumber(ExportArticle const* article) const;
    /// Every key under which the record is kept, in ascending order.
    std::vector<int> FindArticleKeys(ExportArticle const* article) const;
    /// An empty handle removes the record. Notes only the entry.
    void SetArticle(int number, Kernel::Counted<ExportArticle> article);
    /// The highest article number that a node below the root or a record has, or NoExportNumber.
    int GetHighestArticleNumber(Node const& root) const;
    /// The last of the consecutive keys from the key on, or nothing when it is no key: a step that renumbers the
    /// reading order passes by it, at once, the groups that keep their numbers.
    std::optional<int> FindEndOfKeyRun(int key) const;
    /// What is kept of the records' keys beside the map, against a fresh count: nothing when all is as the map says.
    std::optional<std::string> FindKeptKeysFault() const;

    static constexpr int AtEnd = -1;
    EPub::CSSFiles const& GetCssFiles() const { return m_cssFiles; }
    /// A position outside the list appends. An empty handle adds nothing.
    void AddCssFile(Kernel::Counted<EPub::CSSFile const> file, int position);
    /// These ignore what is not in the list. Of a file that is there twice, the later entry goes.
    void RemoveCssFile(Kernel::Counted<EPub::CSSFile const> const& file);
    void RemoveCssFile(int index);

    /// These may be empty.
    Kernel::Counted<EPubCoverInfo const> const& GetEPubCoverInfo() const { return m_cover; }
    void SetEPubCoverInfo(Kernel::Counted<EPubCoverInfo const> cover)
    {
        Kernel::Rollback::Assign(this, m_cover, std::move(cover));
    }
    Kernel::Counted<EPub::AccessibilityMetadata const> const& GetAccessibilityMetadata() const { return m_metadata; }
    void SetAccessibilityMetadata(Kernel::Counted<EPub::AccessibilityMetadata const> data)
    {
        Kernel::Rollback::Assign(this, m_metadata, std::move(data));
    }

protected:
    /// The reading order of the nodes below the root, or only the articles with that number, from the registry of the
    /// nodes that it lists.
    ExportArticleList ListArticles(Node const& root, std::optional<int> only = std::nullopt) const;
    /// The same without the groups that have no member: costs what the nodes are, whatever the groups.
    ExportArticleList ListArticlesOfNodes(Node const& root) const;

    void SaveExportSettings(Kernel::OutSerialiser& out) const;
    void LoadExportSettings(Kernel::InSerialiser const& in);

private:
    /// Every key of each record, for FindArticleNumber: kept with the map, entry by entry.
    using RecordKeys = std::set<std::pair<ExportArticle const*, int>>;
    static RecordKeys ListKeys(ArticleMap const& articles);
    /// The keys of the map as runs of consecutive ones, each from its first key to its last: kept with the map, entry
    /// by entry.
    using KeyRuns = std::map<int, int>;
    static KeyRuns ListRuns(ArticleMap const& articles);
    void AddToRuns(int key);
    void RemoveFromRuns(int key);

    ArticleMap m_articles;
    RecordKeys m_keys;
    KeyRuns m_runs;
    EPub::CSSFiles m_cssFiles;
    Kernel::Counted<EPubCoverInfo const> m_cover;
    Kernel::Counted<EPub::AccessibilityMetadata const> m_metadata;
};
