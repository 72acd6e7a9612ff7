/*
 * Fetches and parses data, runs it through the enabled filters and keeps the outcome as a payload
 * that readers share. For each filter the payload notes the records and the number of warnings
 * that reached it, so that a later update can resume at the first filter that changed. An update
 * is prepared without changing the source and then committed. A new fetcher or parser drops the
 * payload, and the next reader fetches again. One lock guards the payload and the aborted flag.
 */
#include "platform/document/DataMergeSource.h"

#include "platform/document/DocumentController.h"
#include "platform/kernel/Abortable.h"
#include "platform/kernel/Properties.h"

CORVANE_REGISTER(DataMergeSource, "@MSr"_tag);

namespace {

using Payload = DataMergeSource::DataMergeSourcePayload;

constexpr char const* OutOfMemory = "The data source is too large for the memory there is";

// A message makes `read` false, which is how CouldBeRead tells a source that failed from one that
// is merely empty.
Kernel::Counted<Payload> MakeEmptyPayload(Kernel::String failure = {})
{
    bool const read = failure.empty(); // a source without data has no records
    return Kernel::MakeCounted<Payload>(DataMergeRecords(std::make_shared<DataMergeTable>()), std::move(failure), read);
}

Kernel::Counted<Payload> ReadRecords(DataMergeFetcher const* fetcher, DataMergeParser const* parser)
{
    if (!fetcher || !parser)
        return MakeEmptyPayload();
    std::optional<DataMergeTable> table;
    Kernel::String warning;
    {
        // The data goes before the records' order is made, which costs as much again for short records.
        auto fetched = fetcher->Fetch();
        if (!fetched.data)
            return MakeEmptyPayload(std::move(fetched.failure));
        if (fetched.data->size() > DataMergeFetcher::MaxDataBytes)
            return MakeEmptyPayload(DataMergeFetcher::DescribeOversize(fetched.data->size()));
        table = parser->Parse(*fetched.data);
        // A fetch can give data and a failure together. The failure then becomes a warning beside
        // the records, and `read` stays true.
        warning = std::move(fetched.failure);
    }
    // No table at all means that parsing failed, whereas a table without records is a valid
    // result.
    if (!table)
        return MakeEmptyPayload("The data source is malformed");
    return Kernel::MakeCounted<Payload>(DataMergeRecords(std::make_shared<DataMergeTable>(std::move(*table))),
                                        std::move(warning), true);
}

} // namespace

void DataMergeSource::SetFetcher(Kernel::Counted<DataMergeFetcher> fetcher)
{
    Kernel::Rollback::Assign(this, m_fetcher, std::move(fetcher));
    // The kept records came from the earlier fetcher, so they are dropped, and GetPayload reads
    // anew when next asked.
    SetPayload(nullptr);
}

void DataMergeSource::SetParser(Kernel::Counted<DataMergeParser> parser)
{
    Kernel::Rollback::Assign(this, m_parser, std::move(parser));
    SetPayload(nullptr);
}

// Runs the enabled filters from the first one on, over the table already read. It fetches only if
// there is no payload yet or the last one was lost to a lack of memory.
Kernel::Counted<Payload> DataMergeSource::PrepareFilterUpdate(bool const* abort) const
{
    // The lock is held just long enough to copy the handle. The copy keeps the payload alive while
    // the filters run, and readers need not wait for them.
    std::unique_lock lock(m_payloadLock);
    auto const earlier = m_payload;
    lock.unlock();
    return RunFilters(earlier, abort);
}

Kernel::Counted<Payload> DataMergeSource::PrepareFilterUpdate(bool const* abort, Kernel::Serialisable const* part) const
{
    std::unique_lock lock(m_payloadLock);
    auto const earlier = m_payload;
    bool const aborted = m_updateAborted;
    lock.unlock();
    // After an aborted update the payload does not match the filters, so none of its stages can be
    // resumed from.
    if (!earlier || aborted || earlier->readFailure == OutOfMemory)
        return RunFilters(earlier, abort);
    // The earlier records hold for every filter before the first that holds the part or that was not there. A filter
    // holds no other, so that most steps compare only pointers here.
    auto const* const edited = dynamic_cast<DataMergeFilter const*>(part);
    // Counts enabled filters only, as the payload's stages do. With the stages A, B, C and an edit
    // in B, A matches and B ends the loop at 1, so the run resumes with the records that reached
    // B.
    std::size_t stage = 0;
    for (auto const& filter : m_filters) {
        if (!filter->IsEnabled())
            continue;
        if (stage == earlier->stages.size() || earlier->stages[stage].filter != filter ||
            (edited ? filter == edited : filter->Holds(part)))
            return RunFilters(earlier, abort, stage);
        ++stage;
    }
    // Here every enabled filter matched its stage. If C was disabled after A, B, C, the count is 2
    // against 3 stages, and the records noted before C are the result. With equal counts nothing
    // changed, and the kept payload itself is returned.
    return stage == earlier->stages.size() ? earlier : RunFilters(earlier, abort, stage);
}

// A null payload stands for an aborted update. Readers keep the earlier records, but the flag
// makes the next update for a part start from the first filter. A payload that is committed clears
// the flag.
void DataMergeSource::CommitUpdate(Kernel::Counted<Payload> payload)
{
    std::lock_guard const lock(m_payloadLock);
    Kernel::Rollback::Assign(this, m_updateAborted, !payload);
    if (payload)
        Kernel::Rollback::Assign(this, m_payload, std::move(payload));
}

// `earlier` may be null only when `from` is 0. The result is null only after an abort; a lack of
// memory gives an empty payload with a warning instead.
Kernel::Counted<Payload> DataMergeSource::RunFilters(Payload const* earlier, bool const* abort, std::size_t from) const
{
    // Within the size limit the records and their filtering still need memory that may not be there; the caller learns
    // of it as of any other source that cannot be read, not through an exception that the data merge calls don't raise.
    try {
        Kernel::Counted<Payload> payload;
        if (from > 0) {
            // What reached the filter at `from`, or what came of them all when it is a new one at the end.
            bool const kept = from < earlier->stages.size();
            auto const& records = kept ? earlier->stages[from].before : earlier->records;
            payload = Kernel::MakeCounted<Payload>(records, earlier->readFailure, earlier->read);
            payload->warnings =
                earlier->warnings->CopyFirst(kept ? earlier->stages[from].warnings : earlier->warnings->GetCount());
            payload->stages.assign(earlier->stages.begin(),
                                   earlier->stages.begin() + static_cast<std::ptrdiff_t>(from));
        } else {
            // Records lost to a lack of memory are read again rather than kept lost.
            payload = earlier && earlier->readFailure != OutOfMemory
                          ? Kernel::MakeCounted<Payload>(DataMergeRecords(earlier->records.GetTable()),
                                                         earlier->readFailure, earlier->read)
                          : ReadRecords(m_fetcher, m_parser);
            // Only a full run adds this warning. It comes before those of any filter, so a resumed
            // run already has it among the warnings it copies.
            if (!payload->readFailure.empty())
                payload->warnings->AddGeneral(payload->readFailure);
        }
        RunFiltersInto(*payload, abort, from);
        // An aborted run may have skipped filters, so its unfinished records are not handed out.
        return Kernel::IsAborted(abort) ? nullptr : payload;
    } catch (std::bad_alloc const&) {
        auto payload = MakeEmptyPayload(OutOfMemory);
        payload->warnings->AddGeneral(OutOfMemory);
        return payload;
    }
}

void DataMergeSource::RunFiltersInto(Payload& payload, bool const* abort, std::size_t from) const
{
    std::size_t stage = 0;
    for (auto const& filter : m_filters) {
        // A disabled filter does not advance the count. With `from` at 1 and the filters A, B
        // (disabled) and C, A is passed over and C runs.
        if (!filter->IsEnabled() || stage++ < from)
            continue;
        if (Kernel::IsAborted(abort))
            return;
        // Noted before Apply, because the stage has to hold what the filter was given. Copying the
        // records copies their order and replacements but shares the table.
        payload.stages.push_back({filter, payload.records, payload.warnings->GetCount()});
        filter->Apply(payload.records, *payload.warnings);
    }
}

// Checks the kept payload against a new run from the first filter and describes the first
// difference found. After an aborted update the kept records may rightly differ, so nothing is
// compared.
std::optional<std::string> DataMergeSource::FindKeptRecordsFault() const
{
    std::unique_lock lock(m_payloadLock);
    auto const kept = m_payload;
    bool const aborted = m_updateAborted;
    lock.unlock();
    if (!kept || aborted)
        return std::nullopt;
    auto const fresh = RunFilters(kept, nullptr);
    if (kept->stages.size() != fresh->stages.size())
        return "A data merge source keeps the records before other filters than it has enabled";
    // Compares what a reader would see: the order, then each field of the records in it. Different
    // lists of replacements that lead to the same values count as equal.
    auto const sameRecords = [](DataMergeRecords const& a, DataMergeRecords const& b) {
        if (a.GetOrder() != b.GetOrder())
            return false;
        for (std::size_t column = 0; column < a.GetTable()->GetFieldCount(); ++column) {
            for (unsigned const record : a.GetOrder()) {
                if (a.GetValue(record, column) != b.GetValue(record, column))
                    return false;
            }
        }
        return true;
    };
    for (std::size_t stage = 0; stage < kept->stages.size(); ++stage) {
        auto const& [filter, before, warnings] = kept->stages[stage];
        auto const& expected = fresh->stages[stage];
        if (filter != expected.filter || warnings != expected.warnings || !sameRecords(before, expected.before))
            return "A data merge source keeps other records before a filter than the filters give";
    }
    if (!sameRecords(kept->records, fresh->records) || kept->warnings->GetCount() != fresh->warnings->GetCount())
        return "A data merge source keeps other records than its filters give";
    return std::nullopt;
}

Payload const& DataMergeSource::GetPayload() const
{
    // Held through the first run, so that other threads wait for its result instead of reading the
    // data again. The run gets no abort flag, since the return below needs a payload.
    std::lock_guard const lock(m_payloadLock);
    if (!m_payload) {
        // Records read while a step runs follow its filters, and go with them if it fails.
        Kernel::Rollback::Assign(this, m_payload, RunFilters(nullptr, nullptr));
    }
    return *m_payload;
}

void DataMergeSource::SetPayload(Kernel::Counted<Payload> payload)
{
    std::lock_guard const lock(m_payloadLock);
    Kernel::Rollback::Assign(this, m_payload, std::move(payload));
}

DataMergeRecords const& DataMergeSource::GetRecords() const
{
    return GetPayload().records;
}

bool DataMergeSource::CouldBeRead() const
{
    return GetPayload().read;
}

Kernel::Counted<DataMergeWarningSink const> DataMergeSource::GetWarnings() const
{
    return GetPayload().warnings;
}

void DataMergeSource::SetCoversWholeDocument()
{
    KeepPages();
    m_coversWholeDocument = true;
    m_firstPage = m_lastPage = 0;
}

// The range is forced into order but not checked against the document's pages: 5 and 2 give 5 to
// 5, and -3 and -1 give 0 to 0.
void DataMergeSource::SetPageRange(int first, int last)
{
    KeepPages();
    m_coversWholeDocument = false;
    m_firstPage = std::max(first, 0);
    m_lastPage = std::max(last, m_firstPage);
}

// The two setters write these members directly, so they call this first, while the old values can
// still be noted.
void DataMergeSource::KeepPages()
{
    Kernel::Rollback::Keep(this, m_coversWholeDocument);
    Kernel::Rollback::Keep(this, m_firstPage);
    Kernel::Rollback::Keep(this, m_lastPage);
}

std::optional<Kernel::String> DataMergeSource::GetPreviewValue(Kernel::String const& fieldId) const
{
    // The flags are tested first because asking for the record count may fetch the data. Filters
    // can also leave fewer records than the preview row needs.
    if (!m_previewShown || !m_userEnabled || m_previewRow >= GetRecordCount())
        return std::nullopt;
    auto const& records = GetRecords();
    // The row is a position in the order, not a table index: with the order {4, 1}, row 1 shows
    // record 1. A field that the table lacks gives an empty text.
    return Kernel::String(records.GetValue(records.GetOrder()[m_previewRow], records.GetTable()->FindColumn(fieldId)));
}

void DataMergeSource::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "Ftch"_tag, m_fetcher);
    SaveObjectProperty(out, "Pars"_tag, m_parser);
    SaveObjectArrayProperty(out, "Filt"_tag, m_filters);
    out.SaveType("Enab"_tag, m_userEnabled);
    // Leaving both tags out is how a source that covers the whole document is stored.
    if (!m_coversWholeDocument) {
        out.SaveType("Frst"_tag, m_firstPage);
        out.SaveType("Last"_tag, m_lastPage);
    }
}

bool DataMergeSource::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    LoadObjectProperty(in, "Ftch"_tag, m_fetcher);
    LoadObjectProperty(in, "Pars"_tag, m_parser);
    LoadObjectArrayProperty(in, "Filt"_tag, m_filters);
    in.LoadType("Enab"_tag, m_userEnabled);
    // A range needs both tags. It goes through SetPageRange, so loaded pages are put in order like
    // any others.
    if (int first = 0, last = 0; in.LoadType("Frst"_tag, first) && in.LoadType("Last"_tag, last))
        SetPageRange(first, last);
    return AreDistinctObjects(m_filters);
}
