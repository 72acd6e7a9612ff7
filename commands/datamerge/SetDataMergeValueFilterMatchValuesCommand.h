/*
 * Includes or excludes one keyed value of a clause through the shared filter property command. The
 * bool is the property that is set and undone, and the key, which stays the same for the command's
 * life, says which value it belongs to.
 */
#pragma once

#include "commands/datamerge/SetDataMergeFilterPropertyCommand.h"

namespace Commands {

/// Includes one value in a clause's match values, or excludes it.
class CORVANE_API SetDataMergeValueFilterMatchValuesCommand
    : public SetDataMergeFilterPropertyCommand<DataMergeRuleClause, bool>
{
    CORVANE_SERIALISABLE(SetDataMergeValueFilterMatchValuesCommand)

    SetDataMergeValueFilterMatchValuesCommand(Kernel::Counted<DataMergeSource> source,
                                              Kernel::Counted<DataMergeRuleClause> clause, Kernel::String valueKey,
                                              bool included)
        : SetDataMergeFilterPropertyCommand(std::move(source), std::move(clause), included),
          m_valueKey(std::move(valueKey))
    {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Set Filter Match Value"); }

    bool Merge(Kernel::Counted<Command const> later) override
    {
        auto const other = CachedInterfaceCast<SetDataMergeValueFilterMatchValuesCommand>(later);
        // The key is compared first because the base's Merge takes over the later bool once it
        // accepts. Including "a" and then excluding "a" on one clause becomes one step, while "a"
        // and then "b" stay two.
        return other && other->m_valueKey == m_valueKey && SetDataMergeFilterPropertyCommand::Merge(later);
    }

    void Save(Kernel::OutSerialiser& out) const override
    {
        out.SaveType("vlky"_tag, m_valueKey);
        SetDataMergeFilterPropertyCommand::Save(out);
    }

    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override
    {
        in.LoadType("vlky"_tag, m_valueKey);
        return SetDataMergeFilterPropertyCommand::Load(in, store, version);
    }

protected:
    SetDataMergeValueFilterMatchValuesCommand() = default;

private:
    bool GetValue() const override { return m_target->GetMatchValues().Contains(m_valueKey); }
    void SetValue(bool const& included) override { m_target->GetMatchValues().SetValueIncluded(m_valueKey, included); }

    // GetValue and SetValue both look the value up by this key, so it is saved along with the
    // bool.
    Kernel::String m_valueKey;
};

} // namespace Commands
