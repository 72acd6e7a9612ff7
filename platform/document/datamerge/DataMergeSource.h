#pragma once

#include "platform/document/datamerge/DataMergeFetcher.h"
#include "platform/document/datamerge/DataMergeFilter.h"
#include "platform/document/datamerge/DataMergeParser.h"
#include "platform/document/datamerge/DataMergeWarningSink.h"
#include "platform/kernel/CriticalSection.h"
#include "platform/kernel/Rollback.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

/// Data that a document is merged with: fetched, parsed and run through filters. The records are worked out when first
/// needed; after that, a change to a filter shows only once an update has been prepared and committed.
class CORVANE_API DataMergeSource : public Kernel::Serialisable
{
    CORVANE_SERIALISABLE(DataMergeSource)

    using Filters = std::vector<Kernel::Counted<DataMergeFilter>>;
    using FilterList = DataMergeList<DataMergeFilter, DataMergeSource>;

    /// The outcome of running the filters.
    struct DataMergeSourcePayload;

    DataMergeSource() = default;
    DataMergeSource(Kernel::Counted<DataMergeFetcher> fetcher, Kernel::Counted<DataMergeParser> parser)
        : m_fetcher(std::move(fetcher)), m_parser(std::move(parser))
    {}
    DataMergeSource(DataMergeSource const&) = delete;
    DataMergeSource& operator=(DataMergeSource const&) = delete;

    /// A source that lacks a fetcher or a parser has no records. Setting either discards those read so far.
    Kernel::Counted<DataMergeFetcher> const& GetFetcher() const { return m_fetcher; }
    void SetFetcher(Kernel::Counted<DataMergeFetcher> fetcher);
    Kernel::Counted<DataMergeParser> const& GetParser() const { return m_parser; }
    void SetParser(Kernel::Counted<DataMergeParser> parser);

    /// Changes through it can be taken back.
    FilterList& GetFilters() { return m_filters; }
    FilterList const& GetFilters() const { return m_filters; }
    /// Whether one of the filters is the part or holds it, as a rule or a clause: found through the part's links.
    bool Holds(Kernel::Serialisable const* part) const;
    /// Runs the enabled filters and changes nothing, so it needs no writer lock. Empty when aborted.
    Kernel::Counted<DataMergeSourcePayload> PrepareFilterUpdate(bool const* abort) const;
    /// The same after an edit of the part (a filter, or a rule or clause of one) or of a list that it holds, or after
    /// the part was added to the list of filters, taken out or moved in it, and after nothing else since the records
    /// were last worked out: the filters run from the first enabled one that holds the part, or from where it was among
    /// them, and not at all when there is none. A filter after those that runs on the records that it was given before,
    /// and all after it, give what they gave. After an update that was aborted, all of them run.
    Kernel::Counted<DataMergeSourcePayload> PrepareFilterUpdate(bool const* abort,
                                                                Kernel::Serialisable const* part) const;
    /// An empty payload, from an aborted update, leaves the records as they were.
    void CommitUpdate(Kernel::Counted<DataMergeSourcePayload> payload);

    /// Valid until the source next changes.
    DataMergeRecords const& GetRecords() const;
    unsigned GetRecordCount() const { return static_cast<unsigned>(GetRecords().GetOrder().size()); }
    unsigned GetUnfilteredRecordCount() const { return GetRecords().GetTable()->GetRecordCount(); }
    /// False when the data could not be fetched or parsed, or its records found no memory: the counts then say nothing
    /// of what the data holds.
    bool CouldBeRead() const;
    Kernel::Counted<DataMergeWarningSink const> GetWarnings() const;
    /// What differs between the records kept since the last update and those that all the filters give now, unless an
    /// update was aborted since.
    std::optional<std::string> FindKeptRecordsFault() const;
    /// What differs between the holders that the filters, rules and clauses of the source know and the lists that
    /// hold them.
    std::optional<std::string> FindPartLinksFault() const;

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
    /// Runs the enabled filters from the one at `from` among them on what `earlier` kept before it, or all of them.
    /// After an edit of the part alone, a filter that gets what it got in `earlier` takes what it and those after it
    /// gave there.
    Kernel::Counted<DataMergeSourcePayload> RunFilters(DataMergeSourcePayload const* earlier, bool const* abort,
                                                       std::size_t from = 0,
                                                       Kernel::Serialisable const* edited = nullptr) const;
    void RunFiltersInto(DataMergeSourcePayload& payload, DataMergeSourcePayload const* earlier, bool const* abort,
                        std::size_t from, Kernel::Serialisable const* edited) const;
    /// Where an enabled filter that `earlier` did not run goes among its stages.
    std::size_t FindStage(DataMergeSourcePayload const& earlier, DataMergeFilter const& filter) const;
    DataMergeSourcePayload const& GetPayload() const;
    void SetPayload(Kernel::Counted<DataMergeSourcePayload> payload);

    void KeepPages();

    Kernel::Counted<DataMergeFetcher> m_fetcher;
    Kernel::Counted<DataMergeParser> m_parser;
    FilterList m_filters{this, {}};
    bool m_userEnabled = true;
    bool m_coversWholeDocument = true;
    int m_firstPage = 0;
    int m_lastPage = 0;
    bool m_previewShown = false;
    unsigned m_previewRow = 0;

    // Readers on several threads may be the first to need the records.
    mutable Kernel::CriticalSection m_payloadLock;
    mutable Kernel::Counted<DataMergeSourcePayload> m_payload;
    bool m_updateAborted = false; ///< Since the records were last worked out, so that they may not follow the filters.
};

struct CORVANE_API DataMergeSource::DataMergeSourcePayload : virtual Kernel::Countable
{
    DataMergeSourcePayload(DataMergeRecords records, Kernel::String failure, bool read)
        : records(std::move(records)), readFailure(std::move(failure)), read(read)
    {}

    /// What reached one enabled filter.
    struct Stage
    {
        Kernel::Counted<DataMergeFilter const> filter;
        DataMergeRecords before;
        std::size_t warnings; ///< How many there were before it.
    };

    DataMergeRecords records;
    Kernel::String readFailure; ///< Why the table is empty, if it should not be, or why it may not be whole.
    bool read;                  ///< Whether the table is what the data holds, even if it may not be whole.
    Kernel::Counted<DataMergeWarningSink> warnings = Kernel::MakeCounted<DataMergeWarningSink>();
    /// Stages and where each filter's is.
    struct Stages
    {
        std::vector<Stage> stages;
        std::unordered_map<DataMergeFilter const*, std::size_t> places;

        void Add(Stage stage)
        {
            places.emplace(stage.filter.Get(), stages.size());
            stages.push_back(std::move(stage));
        }
    };

    /// One stage for each enabled filter, in order, so that an update can start where the filters first differ.
    std::size_t CountStages() const { return sharedCount + own.stages.size(); }
    Stage const& GetStage(std::size_t stage) const
    {
        return stage < sharedCount ? shared->stages[stage] : own.stages[stage - sharedCount];
    }
    std::optional<std::size_t> FindStage(DataMergeFilter const* filter) const;
    void AddStage(Stage stage) { own.Add(std::move(stage)); }
    /// Makes the first stages of `earlier` this one's first, sharing what it can.
    void TakeStages(DataMergeSourcePayload const& earlier, std::size_t count);
    /// Shares its own stages once they outnumber those that it shares, so that a later update that keeps them shares
    /// them, and each stage is copied only a few times in all.
    void ShareStages();

private:
    /// The first `sharedCount` stages, which updates after the one that made them share.
    std::shared_ptr<Stages const> shared = std::make_shared<Stages const>();
    std::size_t sharedCount = 0;
    Stages own;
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
