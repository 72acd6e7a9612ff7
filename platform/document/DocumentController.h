#pragma once

#include "platform/document/DocumentNode.h"
#include "platform/document/DomainController.h"
#include "platform/document/SpreadNode.h"
#include "platform/document/artboards/EditingOptions.h"
#include "platform/document/history/CommandQueue.h"
#include "platform/document/selection/Selection.h"

class MutableRasterInterface;

/// An open document with its current spread, selection and history.
class CORVANE_API DocumentController : public DomainController, public EditingOptions
{
public:
    explicit DocumentController(Kernel::Counted<DocumentNode> document);
    /// A new document of one spread.
    static Kernel::Counted<DocumentController> Create(Kernel::RectT<double> const& spreadBox);

    CommandQueue& GetQueue() { return m_queue; }
    CommandQueue const& GetQueue() const { return m_queue; }
    Kernel::Counted<DocumentNode> const& GetDocument() const { return m_document; }
    Story::StyleSheet& GetTextStyleSheet() const { return m_document->GetTextStyleSheet(); }

    /// Falls back to the first spread; null only in a document without any.
    Kernel::Counted<SpreadNode> GetCurrentSpread() const;
    /// Ignores a spread that is not in the document.
    void SetCurrentSpread(Kernel::Counted<SpreadNode> const& spread);

    /// Never null.
    Kernel::Counted<Selection const> const& GetSelection() const { return m_selection; }
    void SetSelection(Kernel::Counted<Selection const> selection);

    /// The pixel format of new layers.
    Raster::Format GetFormat() const { return m_document->GetRasterState().format; }
    void SetFormat(Raster::Format format) { m_document->GetRasterState().format = GetFormatInfo(format).format; }

    /// What the numbers in the document's pixels mean. Setting them converts nothing.
    Raster::ICCManager::ICCProfileSet GetProfiles() const { return m_document->GetRasterState().profiles; }
    void SetProfiles(Raster::ICCManager::ICCProfileSet const& set) { m_document->GetRasterState().profiles = set; }

    /// The selected pixels; never null. Setting an empty handle selects nothing.
    Kernel::Counted<SelectionRasterNode const> GetRasterSelection() const;
    void SetRasterSelection(Kernel::Counted<SelectionRasterNode const> selection);

    /// Those of the layer's channels that effects may write.
    int MergeChannelMask(Kernel::NonCounted<MutableRasterInterface const> layer) const;
    void SetChannelMask(int mask) { m_document->GetRasterState().channelMask = mask; }

    int GetSymbolCount() const { return static_cast<int>(m_document->GetSymbols().size()); }
    /// Null for an index that is out of range. The two edits then change nothing.
    Kernel::Counted<Node> GetSymbolAtIndex(int index) const;
    void RemoveSymbolAtIndex(int index);
    /// Ignores a node that is in the list already, and the document itself.
    void InsertSymbolAtIndex(Kernel::Counted<Node> const& symbol, int index);

    /// On any spread.
    bool HasArtboards() const;

    bool GetShouldReflowPages() const { return m_document->GetShouldReflowPages(); }
    void SetShouldReflowPages(bool reflow) { m_document->SetShouldReflowPages(reflow); }
    int GetScaleOverrideFlags() const { return m_document->GetScaleOverride().flags; }
    void SetScaleOverrideFlags(int flags) { m_document->GetScaleOverride().flags = flags; }
    bool GetScaleOverrideEnabled() const { return m_document->GetScaleOverride().enabled; }
    void SetScaleOverrideEnabled(bool enabled) { m_document->GetScaleOverride().enabled = enabled; }

    /// The reading order: by ascending number, with the members of a group by sequence, and then what has no number.
    ExportArticleList GetExportArticles() const { return m_document->GetExportArticles(); }
    ExportArticleList GetExportArticles(int number) const { return m_document->GetExportArticles(number); }
    ExportArticleList GetExportArticlesOfNodes() const { return m_document->GetExportArticlesOfNodes(); }
    /// Marks the lists handed out so far as stale. It never renumbers: the history holds numbers.
    void UpdateExportArticles()
    {
        Kernel::Rollback::Keep(this, m_exportArticlesRevision);
        ++m_exportArticlesRevision;
    }
    std::uint64_t GetExportArticlesRevision() const { return m_exportArticlesRevision; }

    Kernel::Counted<EPub::AccessibilityMetadata const> GetAccessibilityMetadata() const
    {
        return m_document->GetAccessibilityMetadata();
    }
    void SetAccessibilityMetadata(Kernel::Counted<EPub::AccessibilityMetadata const> metadata)
    {
        m_document->SetAccessibilityMetadata(std::move(metadata));
    }

    /// Whether the user is looking at this document.
    bool IsActive() const { return m_active; }
    void SetActive(bool active) { m_active = active; }

private:
    Kernel::Counted<DocumentNode> m_document;
    Kernel::Counted<SpreadNode> m_currentSpread;
    Kernel::Counted<Selection const> m_selection = Kernel::MakeCounted<Selection>();
    bool m_active = true;
    std::uint64_t m_exportArticlesRevision = 0;
    CommandQueue m_queue{*this};
};
