#pragma once

#include "commands/datamerge/DataMergeCommand.h"
#include "framework/SwapValueCommand.h"

namespace Commands {

/// Sets one property of a filter, a rule or a clause, and runs the source's filters again where it can change them. A
/// run of edits to the same property merges into one step. The derived class says how to get and set the property on
/// m_target.
template <class Owner, class Value>
class CORVANE_API SetDataMergeFilterPropertyCommand : public DataMergeUpdatingCommand<SwapValueCommand<Value>>
{
    using Base = DataMergeUpdatingCommand<SwapValueCommand<Value>>;

public:
    SetDataMergeFilterPropertyCommand(Kernel::Counted<DataMergeSource> source, Kernel::Counted<Owner> target,
                                      Value value)
        : Base(std::move(source), std::move(value)), m_target(std::move(target))
    {}

    void Do() override
    {
        Base::Do();
        if (!HasTarget())
            return;
        m_oldPreviewRow = this->m_source->GetPreviewRow();
        UpdateFiltersAndWarnings();
        this->RefreshPreview();
    }

    void Undo() override
    {
        Base::Undo();
        if (!HasTarget())
            return;
        UpdateFiltersAndWarnings();
        this->m_source->SetPreviewRow(m_oldPreviewRow);
        this->m_previewCommand.Undo();
    }

    void Redo() override
    {
        Base::Redo();
        if (!HasTarget())
            return;
        UpdateFiltersAndWarnings();
        this->m_previewCommand.Redo();
    }

    /// Unlike the other data merge commands, these also notify at Teardown.
    void Notify(Kernel::NotificationList& notifications) override
    {
        if (m_warnings)
            m_warnings->Notify(notifications, this->GetDocumentController());
        this->m_previewCommand.Notify(notifications);
        this->template AppendForSource<DataMergeFilterOptionsChangedNotification>(notifications);
    }

    bool Merge(Kernel::Counted<Command const> later) override
    {
        auto const other = CachedInterfaceCast<SetDataMergeFilterPropertyCommand>(later);
        // Several properties share an instance of this template.
        if (!other || other->GetObjectClassProperties() != this->GetObjectClassProperties())
            return false;
        if (other->m_target != m_target || !HasTarget() || !other->HasTarget())
            return false;
        this->TakeNewValueOf(*other);
        return true;
    }

    void Save(Kernel::OutSerialiser& out) const override
    {
        SaveProperty(out, "valu"_tag, this->m_newValue);
        SaveProperty(out, "olvl"_tag, this->m_oldValue);
        SaveObjectProperty(out, "trgt"_tag, m_target);
        SaveObjectProperty(out, "srce"_tag, this->m_source);
        this->m_previewCommand.SaveSingle(out, "udcm"_tag);
        out.SaveType("olpv"_tag, m_oldPreviewRow);
        DocumentCommand::Save(out);
    }

    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override
    {
        LoadProperty(in, "valu"_tag, this->m_newValue);
        LoadProperty(in, "olvl"_tag, this->m_oldValue);
        LoadObjectProperty(in, "trgt"_tag, m_target);
        LoadObjectProperty(in, "srce"_tag, this->m_source);
        this->m_previewCommand.LoadSingle(in, "udcm"_tag);
        in.LoadType("olpv"_tag, m_oldPreviewRow);
        return DocumentCommand::Load(in, store, version);
    }

protected:
    SetDataMergeFilterPropertyCommand() = default;

    /// False for a property that no filter reads, such as a name: the records and their warnings stay as they are, and
    /// are announced as for any other edit.
    virtual bool ChangesRecords() const { return true; }

    Kernel::Counted<Owner> m_target;

private:
    /// A stored command may name a filter, rule or clause of another source, whose records this one's update would
    /// leave behind: it changes nothing.
    bool HasTarget() const final { return this->m_source && m_target && this->m_source->Holds(m_target.Get()); }

    /// Every step passes on the source's warnings as they stand after it, changed or not.
    void UpdateFiltersAndWarnings()
    {
        if (ChangesRecords())
            this->UpdateFilters(m_target);
        m_warnings = this->m_source->GetWarnings();
    }

    unsigned m_oldPreviewRow = 0;
    Kernel::Counted<DataMergeWarningSink const> m_warnings;
};

} // namespace Commands
