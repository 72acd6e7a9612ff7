/*
 * Carries out and stores the steps that turn a table into merged records. Each Apply gets the same
 * DataMergeRecords and drops records, reorders them, overlays values or adds a warning, so a
 * filter applied after another works on what that one left. No Apply looks at the enabled flag:
 * leaving out a disabled filter is up to the caller. Save and Load pair up by tag, and each
 * override ends in the base's, which handles the flag.
 */
#include "platform/document/datamerge/DataMergeFilter.h"

#include "platform/document/DocumentController.h"
#include "platform/document/datamerge/DataMergeWarningSink.h"
#include "platform/kernel/Properties.h"

#include <cstdint>

CORVANE_REGISTER(DataMergeSelectedRecordsFilter, "@MSe"_tag);
CORVANE_REGISTER(DataMergeRecordValueFilter, "@MVa"_tag);
CORVANE_REGISTER(DataMergeSortFilter, "@MSo"_tag);
CORVANE_REGISTER(DataMergeProcessFilter, "@MPr"_tag);
CORVANE_REGISTER(DataMergeJavaScriptFilter, "@MJS"_tag);

// Climbs from the part through its holders instead of searching this filter's rules, so the cost
// follows the part's few holders. A null part fails each cast and is held by nothing.
bool DataMergeFilter::Holds(Kernel::Serialisable const* part) const
{
    bool held = false;
    VisitHolders(part, [&](DataMergeFilter const* filter) { held = held || filter == this; });
    return held;
}

void DataMergeFilter::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Enab"_tag, m_enabled);
}

bool DataMergeFilter::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    in.LoadType("Enab"_tag, m_enabled);
    return true;
}

void DataMergeSelectedRecordsFilter::Apply(DataMergeRecords& records, DataMergeWarningSink&) const
{
    // The test gets the index in the table, not the place in the current order, so an earlier sort
    // doesn't change which records stay: with 0 and 2 allowed, the order 2, 1, 0 becomes 2, 0.
    records.KeepAll([this](unsigned record) { return m_allowed.Contains(record); });
}

void DataMergeSelectedRecordsFilter::Save(Kernel::OutSerialiser& out) const
{
    SaveClassProperty(out, "Alow"_tag, m_allowed);
    DataMergeFilter::Save(out);
}

bool DataMergeSelectedRecordsFilter::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store,
                                          unsigned short version)
{
    LoadClassProperty(in, "Alow"_tag, m_allowed);
    return DataMergeFilter::Load(in, store, version);
}

void DataMergeRecordValueFilter::Apply(DataMergeRecords& records, DataMergeWarningSink&) const
{
    // One combined test is built before the pass, and the order changes after its last call.
    records.KeepAll(CombineTests(m_rules, m_function, records));
}

void DataMergeRecordValueFilter::Save(Kernel::OutSerialiser& out) const
{
    out.SaveEnum("Func"_tag, m_function, GetEnumSerialiser(m_function));
    SaveObjectArrayProperty(out, "Ruls"_tag, m_rules.Get());
    DataMergeFilter::Save(out);
}

bool DataMergeRecordValueFilter::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    in.LoadEnum("Func"_tag, m_function, GetEnumSerialiser(m_function));
    // A copy, since the list gives no write access to its items. Assigning it back unlinks the old
    // rules, links the new ones and notes the old items for the rollback.
    auto rules = m_rules.Get();
    LoadObjectArrayProperty(in, "Ruls"_tag, rules);
    m_rules = rules;
    return AreDistinctObjects(rules) && DataMergeFilter::Load(in, store, version);
}

namespace {

/// Eight bytes of a text from `from` on, the first the highest, and zeros past its end: such words order as the texts
/// do until they are equal.
std::uint64_t TextWord(std::string_view text, std::size_t from)
{
    // "ab" gives 0x6162000000000000 and "abc" 0x6162630000000000, so the shorter comes first.
    // Without the cast to unsigned char, a byte above 0x7F could turn negative and overwrite the
    // higher bytes.
    std::uint64_t word = 0;
    for (std::size_t at = from; at < from + 8; ++at)
        word = word << 8 | (at < text.size() ? static_cast<unsigned char>(text[at]) : 0u);
    return word;
}

} // namespace

// Works on places in the current order and maps them back to record indexes at the end. With the
// order 3, 1, 0 and the values "10", "b", "9", ascending gives 0, 3, 1 and descending 1, 3, 0.
void DataMergeSortFilter::Apply(DataMergeRecords& records, DataMergeWarningSink&) const
{
    // Numbers and texts are sorted apart, each with what decides most comparisons at hand, so that a comparison seldom
    // reads the table. The place among the records breaks ties: equal ones keep their order, in either direction.
    struct Number
    {
        double value;
        std::uint32_t place;
    };
    struct Text
    {
        std::uint64_t first;
        std::uint64_t second;
        std::uint32_t place;
    };
    // A field that the table lacks gives every record an empty value. Those are equal texts, so
    // the order stays as it was.
    auto const column = records.GetTable()->FindColumn(m_fieldId);
    auto const& order = records.GetOrder();
    // Views into the table or the replacements, neither of which changes while the sort runs.
    std::vector<std::string_view> values(order.size());
    std::vector<Number> numbers;
    std::vector<Text> texts;
    for (std::uint32_t place = 0; place < order.size(); ++place) {
        auto const value = values[place] = records.GetValue(order[place], column);
        if (DataMergeKey const key(value); key.IsNumber())
            numbers.push_back({key.GetNumber(), place});
        else
            texts.push_back({TextWord(value, 0), TextWord(value, 8), place});
    }

    bool const ascending = m_ascending;
    // The key lets only finite numbers in here. A NaN would differ from itself and break the
    // strict order that the sort requires.
    std::ranges::sort(numbers, [ascending](Number const& a, Number const& b) {
        if (a.value != b.value)
            return ascending == (a.value < b.value);
        return a.place < b.place;
    });
    std::ranges::sort(texts, [ascending, &values](Text const& a, Text const& b) {
        if (a.first != b.first)
            return ascending == (a.first < b.first);
        // "invoice-10" and "invoice-9" share their first eight bytes and are decided here: "1"
        // comes before "9", as texts go.
        if (a.second != b.second)
            return ascending == (a.second < b.second);
        // Reached when sixteen bytes agree, or when zero padding hides a difference in length.
        // This compares bytes as unsigned too, so it agrees with the words.
        if (auto const compared = values[a.place].compare(values[b.place]); compared != 0)
            return ascending == (compared < 0);
        return a.place < b.place;
    });

    // Numbers come before texts.
    std::vector<unsigned> sorted;
    sorted.reserve(order.size());
    auto const append = [&](auto const& keys) {
        for (auto const& key : keys)
            sorted.push_back(order[key.place]);
    };
    // The direction turns the two groups round as well as the keys within them, so a descending
    // sort mirrors an ascending one except among equal records.
    if (ascending) {
        append(numbers);
        append(texts);
    } else {
        append(texts);
        append(numbers);
    }
    records.SetOrder(std::move(sorted));
}

void DataMergeSortFilter::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Fiel"_tag, m_fieldId);
    out.SaveType("Ascn"_tag, m_ascending);
    DataMergeFilter::Save(out);
}

bool DataMergeSortFilter::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    in.LoadType("Fiel"_tag, m_fieldId);
    in.LoadType("Ascn"_tag, m_ascending);
    return DataMergeFilter::Load(in, store, version);
}

void DataMergeProcessFilter::Apply(DataMergeRecords& records, DataMergeWarningSink& warnings) const
{
    // All matches are collected before anything is replaced, so a replacement can't affect which
    // records its own rule finds.
    auto matching = records.FindAll(m_rule->MakeTest(records));
    if (matching.empty())
        return;
    if (m_action == Action::Replace)
        records.Replace(matching, records.GetTable()->FindColumn(m_replacementField), m_replacementValue);
    else
        warnings.Add({Kernel::LocalisedString::CreateFakeFromString(m_warningMessage), std::move(matching)});
}

void DataMergeProcessFilter::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "Rule"_tag, m_rule);
    out.SaveEnum("Actn"_tag, m_action, GetEnumSerialiser(m_action));
    out.SaveType("Warn"_tag, m_warningMessage);
    out.SaveType("Fiel"_tag, m_replacementField);
    out.SaveType("Valu"_tag, m_replacementValue);
    DataMergeFilter::Save(out);
}

// Another owner may keep the rule alive, and its holders would then still list this filter after
// its end.
DataMergeProcessFilter::~DataMergeProcessFilter()
{
    Kernel::Rollback::Pause const unnoted; // the filter goes, and with it every note that it owns
    if (m_rule)
        DataMergeHeld<DataMergeFilter>::Unlink(*m_rule, this);
}

bool DataMergeProcessFilter::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    auto rule = m_rule;
    LoadObjectProperty(in, "Rule"_tag, rule);
    if (rule != m_rule) {
        // Unlinked while m_rule still keeps the old rule alive. The links have to change together
        // with the member, or VisitHolders would lead from a rule to a filter that no longer uses
        // it.
        if (m_rule)
            DataMergeHeld<DataMergeFilter>::Unlink(*m_rule, this);
        if (rule)
            DataMergeHeld<DataMergeFilter>::Link(*rule, this);
        Kernel::Rollback::Assign(this, m_rule, std::move(rule));
    }
    in.LoadEnum("Actn"_tag, m_action, GetEnumSerialiser(m_action));
    in.LoadType("Warn"_tag, m_warningMessage);
    in.LoadType("Fiel"_tag, m_replacementField);
    in.LoadType("Valu"_tag, m_replacementValue);
    // A null rule fails the load, since Apply dereferences it unchecked.
    return m_rule && DataMergeFilter::Load(in, store, version);
}

void DataMergeJavaScriptFilter::Apply(DataMergeRecords&, DataMergeWarningSink& warnings) const
{
    // Added on each call, even when the script is empty.
    warnings.AddGeneral("A script filter was not run");
}

void DataMergeJavaScriptFilter::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Name"_tag, m_name);
    out.SaveType("Scri"_tag, m_script);
    DataMergeFilter::Save(out);
}

bool DataMergeJavaScriptFilter::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    in.LoadType("Name"_tag, m_name);
    in.LoadType("Scri"_tag, m_script);
    return DataMergeFilter::Load(in, store, version);
}
