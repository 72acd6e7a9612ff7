#pragma once

#include "commands/datamerge/SetDataMergeFilterPropertyCommand.h"

namespace Commands {

/// Sets a property of a clause that takes the clause's match values with it.
template <class Value>
class CORVANE_API SetDataMergeFilterClausePropertyCommand
    : public SetDataMergeFilterPropertyCommand<DataMergeRuleClause, Value>
{
    using Base = SetDataMergeFilterPropertyCommand<DataMergeRuleClause, Value>;

public:
    using Base::Base;

    void Save(Kernel::OutSerialiser& out) const override
    {
        SaveClassProperty(out, "olmv"_tag, m_oldMatchValues);
        Base::Save(out);
    }

    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override
    {
        LoadClassProperty(in, "olmv"_tag, m_oldMatchValues);
        return Base::Load(in, store, version);
    }

protected:
    /// Do and Redo leave a set with the given default and no exceptions; Undo brings back the one that Do found.
    void ResetOrRestoreMatchValues(bool defaultInclude)
    {
        if (this->GetDirection() == DomainCommand::Direction::Do)
            m_oldMatchValues = this->m_target->GetMatchValues();
        bool const undoing = this->GetDirection() == DomainCommand::Direction::Undo;
        this->m_target->SetMatchValues(undoing ? m_oldMatchValues : DataMergeValueSet(defaultInclude));
    }

private:
    DataMergeValueSet m_oldMatchValues{true};
};

} // namespace Commands
