#include "platform/document/datamerge/DataMergeSource.h"

#include "platform/document/DocumentController.h"
#include "platform/kernel/Abortable.h"
#include "platform/kernel/Properties.h"

CORVANE_REGISTER(DataMergeSource, "@MSr"_tag);

namespace {

using Payload = DataMergeSource::DataMergeSourcePayload;

constexpr char const* OutOfMemory = "The data source is too large for the memory there is";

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
        warning = std::move(fetched.failure);
    }
    if (!table)
        return MakeEmptyPayload("The data source is malformed");
    return Kernel::MakeCounted<Payload>(DataMergeRecords(std::make_shared<DataMergeTable>(std::move(*table))),
                                        std::move(warning), true);
}

} // namespace

void DataMergeSource::SetFetcher(Kernel::Counted<DataMergeFetcher> fetcher)
{
    Kernel::Rollback::Assign(this, m_fetcher, std::move(fetcher));
    SetPayload(nullptr);
}

void DataMergeSource::SetParser(Kernel::Counted<DataMergeParser> parser)
{
    Kernel::Rollback::Assign(this, m_parser, std::move(parser));
    SetPayload(nullptr);
}

Kernel::Counted<Payload> DataMergeSource::PrepareFilterUpdate(bool const* abort) const
{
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
    if (!earlier || aborted || earlier->readFailure == OutOfMemory)
        return RunFilters(earlier, abort);
    // The part's links name the filters that may differ; the others stand where they stood, so that an edit of a
    // disabled filter looks at no other.
    std::optional<std::size_t> from;
    DataMergeFilter::VisitHolders(part, [&](DataMergeFilter const* filter) {
        auto stage = earlier->FindStage(filter);
        if (filter->IsEnabled() && filter->IsHeldBy(this)) {
            // It may also have moved in front of where it was.
            auto const now = FindStage(*earlier, *filter);
            stage = std::min(stage.value_or(now), now);
        }
        if (stage)
            from = std::min(from.value_or(*stage), *stage);
    });
    return from ? RunFilters(earlier, abort, *from, part) : earlier;
}

std::size_t DataMergeSource::FindStage(Payload const& earlier, DataMergeFilter const& filter) const
{
    // Before the first other filter after it that ran; this walks only the filters that a run from it passes.
    for (auto at = m_filters.IndexOf(&filter) + 1; at < m_filters.size(); ++at) {
        if (auto const stage = earlier.FindStage(m_filters[at]))
            return *stage;
    }
    return earlier.CountStages();
}

bool DataMergeSource::Holds(Kernel::Serialisable const* part) const
{
    bool held = false;
    DataMergeFilter::VisitHolders(part, [&](DataMergeFilter const* filter) { held = held || filter->IsHeldBy(this); });
    return held;
}

std::optional<std::size_t> Payload::FindStage(DataMergeFilter const* filter) const
{
    if (auto const found = shared->places.find(filter); found != shared->places.end() && found->second < sharedCount)
        return found->second;
    if (auto const found = own.places.find(filter); found != own.places.end())
        return sharedCount + found->second;
    return std::nullopt;
}

void Payload::TakeStages(Payload const& earlier, std::size_t count)
{
    shared = earlier.shared;
    sharedCount = std::min(count, earlier.sharedCount);
    own = {};
    for (auto stage = sharedCount; stage < count; ++stage)
        own.Add(earlier.GetStage(stage));
}

void Payload::ShareStages()
{
    if (own.stages.size() <= sharedCount)
        return;
    auto all = std::make_shared<Stages>();
    all->stages.reserve(CountStages());
    for (std::size_t stage = 0; stage < CountStages(); ++stage)
        all->Add(GetStage(stage));
    shared = std::move(all);
    sharedCount = shared->stages.size();
    own = {};
}

void DataMergeSource::CommitUpdate(Kernel::Counted<Payload> payload)
{
    std::lock_guard const lock(m_payloadLock);
    Kernel::Rollback::Assign(this, m_updateAborted, !payload);
    if (payload)
        Kernel::Rollback::Assign(this, m_payload, std::move(payload));
}

Kernel::Counted<Payload> DataMergeSource::RunFilters(Payload const* earlier, bool const* abort, std::size_t from,
                                                     Kernel::Serialisable const* edited) const
{
    // Within the size limit the records and their filtering still need memory that may not be there; the caller learns
    // of it as of any other source that cannot be read, not through an exception that the data merge calls don't raise.
    try {
        Kernel::Counted<Payload> payload;
        if (from > 0) {
            // What reached the filter at `from`, or what came of them all when it is a new one at the end.
            bool const kept = from < earlier->CountStages();
            auto const& records = kept ? earlier->GetStage(from).before : earlier->records;
            payload = Kernel::MakeCounted<Payload>(records, earlier->readFailure, earlier->read);
            payload->warnings =
                earlier->warnings->CopyFirst(kept ? earlier->GetStage(from).warnings : earlier->warnings->GetCount());
            payload->TakeStages(*earlier, from);
        } else {
            // Records lost to a lack of memory are read again rather than kept lost.
            payload = earlier && earlier->readFailure != OutOfMemory
                          ? Kernel::MakeCounted<Payload>(DataMergeRecords(earlier->records.GetTable()),
                                                         earlier->readFailure, earlier->read)
                          : ReadRecords(m_fetcher, m_parser);
            if (!payload->readFailure.empty())
                payload->warnings->AddGeneral(payload->readFailure);
        }
        RunFiltersInto(*payload, edited ? earlier : nullptr, abort, from, edited);
        payload->ShareStages();
        return Kernel::IsAborted(abort) ? nullptr : payload;
    } catch (std::bad_alloc const&) {
        auto payload = MakeEmptyPayload(OutOfMemory);
        payload->warnings->AddGeneral(OutOfMemory);
        return payload;
    }
}

void DataMergeSource::RunFiltersInto(Payload& payload, Payload const* earlier, bool const* abort, std::size_t from,
                                     Kernel::Serialisable const* edited) const
{
    // Once every filter that holds the edited part has run, the first that gets what it got before gives what it gave
    // before, and so do those after it, which are the same filters: the rest of the earlier run stands.
    // The earlier stages taken must lie after every place that a holder had, so that none of them comes twice.
    std::size_t pending = 0;
    std::optional<std::size_t> lastHeld;
    if (earlier) {
        std::vector<DataMergeFilter const*> holders;
        DataMergeFilter::VisitHolders(edited, [&](DataMergeFilter const* filter) {
            if (std::ranges::find(holders, filter) != holders.end())
                return;
            holders.push_back(filter);
            pending += filter->IsEnabled() && filter->IsHeldBy(this) ? 1 : 0;
            if (auto const stage = earlier->FindStage(filter))
                lastHeld = std::max(lastHeld.value_or(*stage), *stage);
        });
    }
    std::size_t stage = 0;
    for (auto const& filter : m_filters) {
        if (!filter->IsEnabled() || stage++ < from)
            continue;
        if (Kernel::IsAborted(abort))
            return;
        bool const holds = earlier && filter->Holds(edited);
        auto const kept = earlier && pending == 0 && !holds ? earlier->FindStage(filter) : std::nullopt;
        if (kept && (!lastHeld || *kept > *lastHeld)) {
            auto const& before = earlier->GetStage(*kept);
            if (before.warnings == payload.warnings->GetCount() && payload.records.IsSameAs(before.before)) {
                for (auto at = *kept; at < earlier->CountStages(); ++at)
                    payload.AddStage(earlier->GetStage(at));
                payload.records = earlier->records;
                payload.warnings->AppendFrom(*earlier->warnings, before.warnings);
                return;
            }
        }
        pending -= holds ? 1 : 0;
        payload.AddStage({filter, payload.records, payload.warnings->GetCount()});
        filter->Apply(payload.records, *payload.warnings);
    }
}

std::optional<std::string> DataMergeSource::FindKeptRecordsFault() const
{
    std::unique_lock lock(m_payloadLock);
    auto const kept = m_payload;
    bool const aborted = m_updateAborted;
    lock.unlock();
    if (!kept || aborted)
        return std::nullopt;
    // Records lost to a lack of memory are kept as none, with no stages, and read again at the next update.
    if (kept->readFailure == OutOfMemory)
        return kept->CountStages() == 0 && kept->records.GetOrder().empty()
                   ? std::nullopt
                   : std::optional<std::string>("A data merge source keeps records that it lost to a lack of memory");
    auto const fresh = RunFilters(kept, nullptr);
    if (kept->CountStages() != fresh->CountStages())
        return "A data merge source keeps the records before other filters than it has enabled";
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
    for (std::size_t stage = 0; stage < kept->CountStages(); ++stage) {
        auto const& [filter, before, warnings] = kept->GetStage(stage);
        auto const& expected = fresh->GetStage(stage);
        if (filter != expected.filter || warnings != expected.warnings || !sameRecords(before, expected.before))
            return "A data merge source keeps other records before a filter than the filters give";
        if (kept->FindStage(filter) != stage)
            return "A data merge source keeps another stage for a filter than the one that holds its records";
    }
    if (!sameRecords(kept->records, fresh->records) || kept->warnings->GetCount() != fresh->warnings->GetCount())
        return "A data merge source keeps other records than its filters give";
    return std::nullopt;
}

namespace {

/// The rules that a filter's own fields hold, as many times as they hold each.
std::vector<DataMergeRule const*> ListRules(DataMergeFilter const& filter)
{
    std::vector<DataMergeRule const*> rules;
    if (auto const* const byValue = dynamic_cast<DataMergeRecordValueFilter const*>(&filter)) {
        for (auto const& rule : byValue->GetRules())
            rules.push_back(rule);
    } else if (auto const* const process = dynamic_cast<DataMergeProcessFilter const*>(&filter)) {
        rules.push_back(process->GetRule());
    }
    return rules;
}

/// Whether each part knows each place of it in the list, and each other holder that it knows holds it.
template <class Parts, class Holder, class HeldBy>
bool KnowsPlaces(Parts const& parts, Holder const* holder, HeldBy const& heldBy)
{
    return std::ranges::all_of(parts, [&](auto const& part) {
        if (!part)
            return true;
        auto const places = static_cast<std::size_t>(std::ranges::count(parts, part));
        return part->CountHeldBy(holder) == places && std::ranges::all_of(part->GetHolders(), [&](Holder const* other) {
                   return other == holder || heldBy(*other, &*part);
               });
    });
}

} // namespace

std::optional<std::string> DataMergeSource::FindPartLinksFault() const
{
    if (!KnowsPlaces(m_filters, this, [](DataMergeSource const& source, DataMergeFilter const* filter) {
            return source.GetFilters().IndexOf(filter) != source.GetFilters().size();
        }))
        return "A data merge filter does not know the sources that hold it";
    for (auto const& filter : m_filters) {
        if (!filter)
            continue;
        auto const rules = ListRules(*filter);
        if (!KnowsPlaces(rules, filter.Get(), [](DataMergeFilter const& other, DataMergeRule const* rule) {
                return std::ranges::count(ListRules(other), rule) != 0;
            }))
            return "A data merge rule does not know the filters that hold it";
        for (auto const* const rule : rules) {
            if (rule && !KnowsPlaces(rule->GetClauses(), rule, [](DataMergeRule const& other, auto const* clause) {
                    return other.GetClauses().IndexOf(clause) != other.GetClauses().size();
                }))
                return "A data merge clause does not know the rules that hold it";
        }
    }
    return std::nullopt;
}

Payload const& DataMergeSource::GetPayload() const
{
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

void DataMergeSource::SetPageRange(int first, int last)
{
    KeepPages();
    m_coversWholeDocument = false;
    m_firstPage = std::max(first, 0);
    m_lastPage = std::max(last, m_firstPage);
}

void DataMergeSource::KeepPages()
{
    Kernel::Rollback::Keep(this, m_coversWholeDocument);
    Kernel::Rollback::Keep(this, m_firstPage);
    Kernel::Rollback::Keep(this, m_lastPage);
}

std::optional<Kernel::String> DataMergeSource::GetPreviewValue(Kernel::String const& fieldId) const
{
    if (!m_previewShown || !m_userEnabled || m_previewRow >= GetRecordCount())
        return std::nullopt;
    auto const& records = GetRecords();
    return Kernel::String(records.GetValue(records.GetOrder()[m_previewRow], records.GetTable()->FindColumn(fieldId)));
}

void DataMergeSource::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "Ftch"_tag, m_fetcher);
    SaveObjectProperty(out, "Pars"_tag, m_parser);
    SaveObjectArrayProperty(out, "Filt"_tag, m_filters.Get());
    out.SaveType("Enab"_tag, m_userEnabled);
    if (!m_coversWholeDocument) {
        out.SaveType("Frst"_tag, m_firstPage);
        out.SaveType("Last"_tag, m_lastPage);
    }
}

bool DataMergeSource::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    LoadObjectProperty(in, "Ftch"_tag, m_fetcher);
    LoadObjectProperty(in, "Pars"_tag, m_parser);
    auto filters = m_filters.Get();
    LoadObjectArrayProperty(in, "Filt"_tag, filters);
    m_filters = filters;
    in.LoadType("Enab"_tag, m_userEnabled);
    if (int first = 0, last = 0; in.LoadType("Frst"_tag, first) && in.LoadType("Last"_tag, last))
        SetPageRange(first, last);
    return AreDistinctObjects(filters);
}
