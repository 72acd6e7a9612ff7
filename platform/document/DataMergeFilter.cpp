/*
 * Implements the filters that narrow, reorder, change or report on the records of a data merge.
 * Each Apply works on the DataMergeRecords it is given, so a filter sees what earlier ones left
 * and their order matters. No Apply here looks at the enabled flag; that is left to the caller.
 * Each derived Save and Load handles its own properties and then calls DataMergeFilter for the
 * flag.
 */
#include "platform/document/DataMergeFilter.h"

#include "platform/document/DataMergeWarningSink.h"
#include "platform/document/DocumentController.h"
#include "platform/kernel/Properties.h"

CORVANE_REGISTER(DataMergeSelectedRecordsFilter, "@MSe"_tag);
CORVANE_REGISTER(DataMergeRecordValueFilter, "@MVa"_tag);
CORVANE_REGISTER(DataMergeSortFilter, "@MSo"_tag);
CORVANE_REGISTER(DataMergeProcessFilter, "@MPr"_tag);
CORVANE_REGISTER(DataMergeJavaScriptFilter, "@MJS"_tag);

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
    // Membership is tested by record number and not by position, so an earlier sort does not
    // change which records stay.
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
    // The rules are combined into one test by m_function, and the records that pass it are kept.
    records.KeepAll(CombineTests(m_rules, m_function, records));
}

void DataMergeRecordValueFilter::Save(Kernel::OutSerialiser& out) const
{
    out.SaveEnum("Func"_tag, m_function, GetEnumSerialiser(m_function));
    SaveObjectArrayProperty(out, "Ruls"_tag, m_rules);
    DataMergeFilter::Save(out);
}

bool DataMergeRecordValueFilter::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    in.LoadEnum("Func"_tag, m_function, GetEnumSerialiser(m_function));
    LoadObjectArrayProperty(in, "Ruls"_tag, m_rules);
    // The rules are checked first, so a list that fails leaves the enabled flag unread.
    return AreDistinctObjects(m_rules) && DataMergeFilter::Load(in, store, version);
}

// Sorts by a key taken from one column, then hands the record numbers back in their new order. No
// record is added or dropped.
void DataMergeSortFilter::Apply(DataMergeRecords& records, DataMergeWarningSink&) const
{
    auto const column = records.GetTable()->FindColumn(m_fieldId);
    auto order = records.GetOrder();
    std::vector<std::pair<DataMergeKey, unsigned>> keyed;
    keyed.reserve(order.size());
    // Each key is made once here, rather than again in every comparison of the sort.
    for (unsigned const record : order)
        keyed.emplace_back(DataMergeKey(records.GetValue(record, column)), record);

    // The sort is stable, so records with equal keys keep the order that an earlier sort gave
    // them. Descending swaps the operands instead of negating the result, which keeps the
    // comparison strict and ties in place. With keys 2, 1, 2 for records 0, 1, 2, ascending gives
    // 1, 0, 2 and descending gives 0, 2, 1.
    std::ranges::stable_sort(keyed, [ascending = m_ascending](auto const& a, auto const& b) {
        return ascending ? a.first < b.first : b.first < a.first;
    });
    std::ranges::transform(keyed, order.begin(), [](auto const& entry) { return entry.second; });
    records.SetOrder(std::move(order));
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
    // All matches are collected before anything is replaced, so a replacement cannot affect which
    // records the rule finds.
    auto matching = records.FindAll(m_rule->MakeTest(records));
    // Without this, a rule that matches nothing would still add a warning with no records.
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

bool DataMergeProcessFilter::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    LoadObjectProperty(in, "Rule"_tag, m_rule);
    in.LoadEnum("Actn"_tag, m_action, GetEnumSerialiser(m_action));
    in.LoadType("Warn"_tag, m_warningMessage);
    in.LoadType("Fiel"_tag, m_replacementField);
    in.LoadType("Valu"_tag, m_replacementValue);
    // Apply dereferences the rule without a check, so a filter that has none must not load.
    return m_rule && DataMergeFilter::Load(in, store, version);
}

// Leaves the records as they are and adds one general warning, tied to no record. The name and
// script are still saved and loaded, so they stay with the document.
void DataMergeJavaScriptFilter::Apply(DataMergeRecords&, DataMergeWarningSink& warnings) const
{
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
