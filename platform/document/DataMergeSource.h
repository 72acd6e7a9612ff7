#pragma once

#include "platform/document/DataMergeFetcher.h"
#include "platform/document/DataMergeFilter.h"
#include "platform/document/DataMergeParser.h"
#include "platform/document/DataMergeWarningSink.h"
#include "platform/kernel/CriticalSection.h"
#include "platform/kernel/Rollback.h"

/// Data that a document is merged with: fetched, parsed and run through filters. The records are worked out when first
/// needed; after that, a change to a filter shows only once an update has been prepared and committed.
class CORVANE_API DataMergeSource : public Kernel::Serialisable
{
    CORVANE_SERIALISABLE(DataMergeSource)

    using Filters = std::vector<Kernel::Counted<DataMergeFilter>>;

    /// The outcome of running the filters.
    struct DataMergeSourcePayload;

    DataMergeSource() = default;
    DataMergeSource(Kernel::Counted<DataMergeFetcher> fetcher, Kernel::Counted<DataMergeParser> parser)
        : m_fetcher(std::move(fetcher)), m_parser(std::move(parser))
    {}

    /// A source that lacks a fetcher or a parser has no records. Setting either discards those read so far.
    Kernel::Counted<DataMergeFetcher> const& GetFetcher() const { return m_fetcher; }
    void SetFetcher(Kernel::Counted<DataMergeFetcher> fetcher);
    Kernel::Counted<DataMergeParser> const& GetParser() const { return m_parser; }
    void SetParser(Kernel::Counted<DataMergeParser> parser);

    /// Changes through it can be taken back. The list is noted whole, since the caller may change any of it: a source
    /// has a few filters.
    Filters& GetFilters()
    {
        Kernel::Rollback::Keep(this, m_filters);
        return m_filters;
    }
    /// Runs the enabled filters and changes nothing, so it needs no writer lock. Empty when aborted.
    Kernel::Counted<DataMergeSourcePayload> PrepareFilterUpdate(bool const* abort) const;
    /// Ignores an empty payload.
    void CommitUpdate(Kernel::Counted<DataMergeSourcePayload> payload);

    /// Valid until the source next changes.
    DataMergeRecords const& GetRecords() const;
    unsigned GetRecordCount() const { return static_cast<unsigned>(GetRecords().GetOrder().size()); }
    unsigned GetUnfilteredRecordCount() const { return GetRecords().GetTable()->GetRecordCount(); }
    /// False when the data could not be fetched or parsed, or its records found no memory: the counts then say nothing
    /// of what the data holds.
    bool CouldBeRead() const;
    Kernel::Counted<DataMergeWarningSink const> GetWarnings() const;

    bool IsUserEnabled() const { return m_userEnabled; }
    void SetUserEnabled(bool enabled) { Kernel::Rollback::Assign(this, m_userEnabled, enabled); }

    /// The pages that a merge outputs, counted from 0. Both are 0 while the source covers the whole document.
    bool CoversWholeDocument() const { return m_coversWholeDocument; }
    int GetFirstPage() const { return m_firstPage; }
    int GetLastPage() const { return m_lastPage; }
    void SetCoversWholeDocument();
    void SetPageRange(int first, int last);

    // The preview is a way of looking at the document, and is not saved with it.
    bool IsPreviewShown() const { return m_previewShown; }
    void SetPreviewShown(bool shown) { Kernel::Rollback::Assign(this, m_previewShown, shown); }
    /// A position among the filtered records.
    unsigned GetPreviewRow() const { return m_previewRow; }
    void SetPreviewRow(unsigned row) { Kernel::Rollback::Assign(this, m_previewRow, row); }
    /// What the preview shows for a field; nothing when it shows no record.
    std::optional<Kernel::String> GetPreviewValue(Kernel::String const& fieldId) const;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    Kernel::Counted<DataMergeSourcePayload> RunFilters(DataMergeSourcePayload const* earlier, bool const* abort) const;
    DataMergeSourcePayload const& GetPayload() const;
    void SetPayload(Kernel::Counted<DataMergeSourcePayload> payload);

    void KeepPages();

    Kernel::Counted<DataMergeFetcher> m_fetcher;
    Kernel::Counted<DataMergeParser> m_parser;
    Filters m_filters;
    bool m_userEnabled = true;
    bool m_coversWholeDocument = true;
    int m_firstPage = 0;
    int m_lastPage = 0;
    bool m_previewShown = false;
    unsigned m_previewRow = 0;

    // Readers on several threads may be the first to need the records.
    mutable Kernel::CriticalSection m_payloadLock;
    mutable Kernel::Counted<DataMergeSourcePayload> m_payload;
};

struct CORVANE_API DataMergeSource::DataMergeSourcePayload : virtual Kernel::Countable
{
    DataMergeSourcePayload(std::shared_ptr<DataMergeTable const> table, Kernel::String failure, bool read)
        : records(std::move(table)), readFailure(std::move(failure)), read(read)
    {}

    DataMergeRecords records;
    Kernel::String readFailure; ///< Why the table is empty, if it should not be, or why it may not be whole.
    bool read;                  ///< Whether the table is what the data holds, even if it may not be whole.
    Kernel::Counted<DataMergeWarningSink> warnings = Kernel::MakeCounted<DataMergeWarningSink>();
};

/// A change in one data merge source.
class CORVANE_API DataMergeSourceNotification : public DocumentNotification
{
public:
    DataMergeSourceNotification(Controller controller, bool preview, Kernel::Counted<DataMergeSource> source)
        : DocumentNotification(std::move(controller), preview), m_source(std::move(source))
    {}

    /// May be empty.
    Kernel::Counted<DataMergeSource> const& GetSource() const { return m_source; }

private:
    Kernel::Counted<DataMergeSource> m_source;
};
