#pragma once

#include "platform/document/Node.h"
#include "platform/document/Revision.h"
#include "platform/document/export/DocumentExportSettings.h"
#include "platform/document/rendering/RasterState.h"
#include "platform/document/settings/DocumentSettings.h"
#include "platform/document/text/DocumentTextInterface.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

class DataMergeSource;

/// The root of the tree. Its children are the spreads; it also holds whatever belongs to the document as a whole.
class CORVANE_API DocumentNode : public Node,
                                 public DocumentSettings,
                                 public DocumentTextInterface,
                                 public DocumentExportSettings
{
    CORVANE_SERIALISABLE(DocumentNode)

    std::vector<Kernel::Counted<SpreadNode>> GetSpreads() const;
    int GetPageCount() const;
    /// The number that the page with this index shows.
    Kernel::String GetFormattedPageNumber(int index) const { return std::to_string(index + 1); }
    ExportArticleList GetExportArticles() const { return ListArticles(*this); }
    /// Those of GetExportArticles with the number, in the same order: costs what they are.
    ExportArticleList GetExportArticles(int number) const { return ListArticles(*this, number); }
    /// Those of GetExportArticles that hold a node, in the same order: costs what the nodes are, whatever the groups.
    ExportArticleList GetExportArticlesOfNodes() const { return ListArticlesOfNodes(*this); }

    // Changes through these can be taken back.
    RasterState& GetRasterState()
    {
        Kernel::Rollback::Keep(this, m_rasterState);
        return m_rasterState;
    }
    /// The data merge sources, in order. The list is noted whole, since the caller may change any of it: a step that
    /// adds or removes one source does so through the two below, which note only that one.
    std::vector<Kernel::Counted<DataMergeSource>>& GetDataMergeSettings()
    {
        Kernel::Rollback::Keep(this, m_dataMergeSources);
        ForgetSourcePlaces();
        return m_dataMergeSources;
    }
    std::vector<Kernel::Counted<DataMergeSource>> const& GetDataMergeSettings() const { return m_dataMergeSources; }
    void InsertDataMergeSource(std::size_t index, Kernel::Counted<DataMergeSource> source);
    void RemoveDataMergeSource(std::size_t index);
    /// Where the source first stands in the list, if it does: constant time once the list has been looked at, while
    /// it changes through the two above. The list must not change through a reference taken before the question.
    std::optional<std::size_t> FindDataMergeSource(DataMergeSource const* source) const noexcept;
    /// Whether the counts that FindDataMergeSource keeps differ from those of the list.
    std::optional<std::string> FindSourcePlacesFault() const;
    /// The symbols, in order. They are not part of the tree. The list is noted whole, since the caller may change any
    /// of it: a step that adds or removes one symbol does so through the two below.
    std::vector<Kernel::Counted<Node>>& EditSymbols()
    {
        Kernel::Rollback::Keep(this, m_symbols);
        m_symbolsRevision.Advance(this);
        return m_symbols;
    }
    void InsertSymbol(std::size_t index, Kernel::Counted<Node> symbol)
    {
        Kernel::Rollback::Insert(this, m_symbols, index, std::move(symbol));
        m_symbolsRevision.Advance(this);
    }
    void RemoveSymbol(std::size_t index)
    {
        Kernel::Rollback::Erase(this, m_symbols, index);
        m_symbolsRevision.Advance(this);
    }
    std::vector<Kernel::Counted<Node>> const& GetSymbols() const { return m_symbols; }
    /// Whether the node is one of the symbols: constant time, once the list has been looked at after its last change.
    /// The list must not change through a reference taken before the question.
    bool IsSymbol(Node const* node) const;

    /// The nodes of each registered kind in the tree, in document order, kept as they come and go.
    NodeRegistry const& GetNodeRegistry() const { return m_registry; }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

protected:
    /// A document is copied by saving it.
    Kernel::Counted<Node> CloneWithoutChildren() const override { return nullptr; }
    bool CanBeChildOf(Node const&) const override { return false; }
    bool CanHaveChild(Node const& child, NodeChildListType list) const override;
    NodeRegistry* GetOwnRegistry() override { return &m_registry; }

private:
    NodeRegistry m_registry;
    RasterState m_rasterState;
    std::vector<Kernel::Counted<DataMergeSource>> m_dataMergeSources;
    std::vector<Kernel::Counted<Node>> m_symbols;
    Revision m_symbolsRevision;
    /// IsSymbol's answers, made from the list as it was under the revision.
    struct SymbolCache
    {
        std::uint64_t revision = 0;
        std::unordered_set<Node const*> symbols;
    };
    mutable SymbolCache m_symbolCache;

    /// FindDataMergeSource's answers: how often each source stands in the list, kept in step by the two setters, and
    /// where it last stood, which is only a first guess. Anything else that changes the list, the whole list handed out
    /// or a step taken back, has them made again at the next question.
    struct SourcePlace
    {
        std::size_t count = 0;
        std::size_t place = 0;
    };
    struct SourcePlaces
    {
        bool made = false;
        std::unordered_map<DataMergeSource const*, SourcePlace> sources;
    };
    mutable SourcePlaces m_sourcePlaces;

    /// Has them made again if the step is taken back; ForgetSourcePlaces at the next question too.
    void NoteSourcePlaces();
    void ForgetSourcePlaces();
    void CountSource(DataMergeSource const* source, std::size_t place, bool added) noexcept;
    void MakeSourcePlaces() const;
};
