/*
 * Models the steps between a source's table and its merged records as one interface, Apply, with a
 * class for each kind of step. Settings change through Kernel::Rollback, with the filter as the
 * owner of the note, and lists of rules through DataMergeList, so that edits can be taken back.
 * Links run upwards as well: a clause knows its rules and a rule its filters, which lets
 * VisitHolders find the filters that an edited part affects.
 */
#pragma once

#include "platform/document/datamerge/DataMergeRule.h"
#include "platform/kernel/IndexRangeList.h"
#include "platform/kernel/Rollback.h"

// Declarations are enough here: sources appear as pointers in the holder list, and the sink is
// passed by reference.
class DataMergeSource;
class DataMergeWarningSink;

/// One step on the way from a source's data to the records that it merges.
class CORVANE_API DataMergeFilter : public Kernel::Serialisable, public DataMergeHeld<DataMergeSource>
{
public:
    bool IsEnabled() const { return m_enabled; }
    void SetIsEnabled(bool enabled) { Kernel::Rollback::Assign(this, m_enabled, enabled); }

    // Const, as the outcome goes into the two arguments: one filter can be applied repeatedly
    // without changing its settings. The table beneath the records is shared as const, so changed
    // values have to go in as replacements.
    virtual void Apply(DataMergeRecords& records, DataMergeWarningSink& warnings) const = 0;
    /// Whether the part is this filter or one of its rules or clauses, whose edits may change what it does.
    bool Holds(Kernel::Serialisable const* part) const;
    /// Visits the filters that are the part or hold it as a rule or a clause, through the part's own links: the same
    /// one may come more than once.
    template <class Visit>
    static void VisitHolders(Kernel::Serialisable const* part, Visit&& visit)
    {
        // A filter stands for itself, and the sources that hold it are not visited. A null part,
        // or one of another kind, leads to no visit.
        if (auto const* const filter = dynamic_cast<DataMergeFilter const*>(part)) {
            visit(filter);
        } else if (auto const* const rule = dynamic_cast<DataMergeRule const*>(part)) {
            // One entry for each place that holds the rule, so a rule listed twice in one filter
            // brings that filter twice.
            for (auto const* const holder : rule->GetHolders())
                visit(holder);
        } else if (auto const* const clause = dynamic_cast<DataMergeRuleClause const*>(part)) {
            // Two levels up: a clause in one rule that two filters share visits both. A clause in
            // two rules of the same filter visits that filter twice, so a visitor has to bear
            // repeats.
            for (auto const* const inRule : clause->GetHolders()) {
                for (auto const* const holder : inRule->GetHolders())
                    visit(holder);
            }
        }
    }

    // An override has to call this as well, or the enabled flag is lost from the stored filter.
    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    bool m_enabled = true;
};

/// Keeps records by their index in the unfiltered data.
class CORVANE_API DataMergeSelectedRecordsFilter : public DataMergeFilter
{
    CORVANE_SERIALISABLE(DataMergeSelectedRecordsFilter)

    explicit DataMergeSelectedRecordsFilter(Kernel::IndexRangeList allowed = {}) : m_allowed(std::move(allowed)) {}

    Kernel::IndexRangeList const& GetAllowedIndexes() const { return m_allowed; }
    void SetAllowedIndexes(Kernel::IndexRangeList allowed)
    {
        Kernel::Rollback::Assign(this, m_allowed, std::move(allowed));
    }

    void Apply(DataMergeRecords& records, DataMergeWarningSink& warnings) const override;
    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    // Bound to the order of the data: when a row is put in at the top, index 3 names the record
    // that was 2 before.
    Kernel::IndexRangeList m_allowed;
};

/// Keeps the records that meet its rules.
class CORVANE_API DataMergeRecordValueFilter : public DataMergeFilter
{
    CORVANE_SERIALISABLE(DataMergeRecordValueFilter)

    using Rules = std::vector<Kernel::Counted<DataMergeRule>>;
    using RuleList = DataMergeList<DataMergeRule, DataMergeFilter>;

    explicit DataMergeRecordValueFilter(Rules rules = {}) : m_rules(this, std::move(rules)) {}

    /// Changes through it can be taken back.
    RuleList& GetRules() { return m_rules; }
    // For reading alone: being const, the list offers no edits through it.
    RuleList const& GetRules() const { return m_rules; }
    DataMergeRuleAggregateFunction GetAggregateFunction() const { return m_function; }
    void SetAggregateFunction(DataMergeRuleAggregateFunction function)
    {
        Kernel::Rollback::Assign(this, m_function, function);
    }

    void Apply(DataMergeRecords& records, DataMergeWarningSink& warnings) const override;
    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    // Built with this filter as its holder, and it links each rule back to that address. It can't
    // be copied, which keeps the filter from being copied implicitly too.
    RuleList m_rules;
    DataMergeRuleAggregateFunction m_function = DataMergeRuleAggregateFunction::All;
};

/// Orders the records by one field. Equal ones keep their order, in either direction.
class CORVANE_API DataMergeSortFilter : public DataMergeFilter
{
    CORVANE_SERIALISABLE(DataMergeSortFilter)

    explicit DataMergeSortFilter(Kernel::String fieldId = {}) : m_fieldId(std::move(fieldId)) {}

    Kernel::String const& GetFieldId() const { return m_fieldId; }
    void SetFieldId(Kernel::String fieldId) { Kernel::Rollback::Assign(this, m_fieldId, std::move(fieldId)); }
    bool GetAscending() const { return m_ascending; }
    void SetAscending(bool ascending) { Kernel::Rollback::Assign(this, m_ascending, ascending); }

    void Apply(DataMergeRecords& records, DataMergeWarningSink& warnings) const override;
    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    // Looked up afresh on each Apply, so it still finds its column after the columns have changed
    // places.
    Kernel::String m_fieldId;
    bool m_ascending = true;
};

/// Warns about the records that meet its rule, or replaces one of their values.
class CORVANE_API DataMergeProcessFilter : public DataMergeFilter
{
    CORVANE_SERIALISABLE(DataMergeProcessFilter)

    DataMergeProcessFilter() { DataMergeHeld<DataMergeFilter>::Link(*m_rule, this); }
    ~DataMergeProcessFilter() override;
    // The rule's link names this object's address. A copy would share the rule without a link of
    // its own, and its destructor would then take away the original's.
    DataMergeProcessFilter(DataMergeProcessFilter const&) = delete;
    DataMergeProcessFilter& operator=(DataMergeProcessFilter const&) = delete;

    // Chooses which settings Apply reads. Save and Load handle those of both actions, so the ones
    // not in use survive storing.
    enum class Action
    {
        // Hands the message and the indexes of the matching records to the sink, and leaves the
        // records as they are.
        Warn = 0,
        // Overlays one column of the matching records and adds no warning.
        Replace = 1,
    };

    /// Never null.
    Kernel::Counted<DataMergeRule> const& GetRule() const { return m_rule; }
    Action GetAction() const { return m_action; }
    void SetAction(Action action) { Kernel::Rollback::Assign(this, m_action, action); }
    Kernel::String const& GetWarningMessageValue() const { return m_warningMessage; }
    void SetWarningMessageValue(Kernel::String message)
    {
        Kernel::Rollback::Assign(this, m_warningMessage, std::move(message));
    }
    // An id that the table lacks makes Replace change nothing.
    Kernel::String const& GetReplacementField() const { return m_replacementField; }
    void SetReplacementField(Kernel::String fieldId)
    {
        Kernel::Rollback::Assign(this, m_replacementField, std::move(fieldId));
    }
    // Takes the place of the whole value, not of a part of it. An empty one blanks the field.
    Kernel::String const& GetReplacementValue() const { return m_replacementValue; }
    void SetReplacementValue(Kernel::String value)
    {
        Kernel::Rollback::Assign(this, m_replacementValue, std::move(value));
    }

    void Apply(DataMergeRecords& records, DataMergeWarningSink& warnings) const override;
    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    // Made before the constructor's body runs, which links it. There is no setter: edits go to the
    // rule itself, and Load is what may put another in its place.
    Kernel::Counted<DataMergeRule> m_rule = Kernel::MakeCounted<DataMergeRule>();
    Action m_action = Action::Warn;
    Kernel::String m_warningMessage;
    Kernel::String m_replacementField;
    Kernel::String m_replacementValue;
};

// The argument's value is not read: its type picks the overload, which is how Save and Load reach
// this by passing m_action.
constexpr Kernel::EnumSerialiser<DataMergeProcessFilter::Action> GetEnumSerialiser(DataMergeProcessFilter::Action)
{
    return {"@MAc"_tag, DataMergeProcessFilter::Action::Warn, DataMergeProcessFilter::Action::Replace};
}

/// Keeps a script. The platform has no script engine, so the records pass unchanged, with a warning.
class CORVANE_API DataMergeJavaScriptFilter : public DataMergeFilter
{
    CORVANE_SERIALISABLE(DataMergeJavaScriptFilter)

    Kernel::String const& GetName() const { return m_name; }
    void SetName(Kernel::String name) { Kernel::Rollback::Assign(this, m_name, std::move(name)); }
    Kernel::String const& GetScript() const { return m_script; }
    void SetScript(Kernel::String script) { Kernel::Rollback::Assign(this, m_script, std::move(script)); }

    void Apply(DataMergeRecords& records, DataMergeWarningSink& warnings) const override;
    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    Kernel::String m_name;
    // Stored and handed out, while Apply reads neither this nor the name.
    Kernel::String m_script;
};
