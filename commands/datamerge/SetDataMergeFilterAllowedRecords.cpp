#include "commands/datamerge/SetDataMergeFilterAllowedRecords.h"

namespace Commands {

bool SetDataMergeFilterAllowedRecords::Merge(Kernel::Counted<Command const> later)
{
    if (!SetDataMergeFilterPropertyCommand::Merge(later))
        return false;
    // A later edit that has run fitted its ranges already; one that a preview merges first is fitted by the next Do.
    auto const other = CachedInterfaceCast<SetDataMergeFilterAllowedRecords>(later);
    Kernel::Rollback::Assign(this, m_fitted, other->m_fitted);
    return true;
}

void SetDataMergeFilterAllowedRecords::SetValue(Kernel::IndexRangeList const& indexes)
{
    if (GetDirection() != Direction::Do) {
        // Going back gives the filter what it held, also when the data changed in between.
        m_target->SetAllowedIndexes(GetDirection() == Direction::Redo ? m_fitted : indexes);
        return;
    }
    auto fitted = indexes;
    // A source that cannot be read says nothing of how many records it has, so the choice then stands as given.
    if (m_source->CouldBeRead()) {
        if (unsigned const count = m_source->GetUnfilteredRecordCount(); count != 0)
            fitted.Clamp(0, count - 1);
        else
            fitted = {};
    }
    Kernel::Rollback::Assign(this, m_fitted, fitted);
    m_target->SetAllowedIndexes(std::move(fitted));
}

// Saved only when fitting changed the ranges, so that a history that has no need of them, as every one saved before
// they were kept, saves the same bytes as ever.
void SetDataMergeFilterAllowedRecords::Save(Kernel::OutSerialiser& out) const
{
    if (m_fitted != m_newValue)
        SaveProperty(out, "ftvl"_tag, m_fitted);
    SetDataMergeFilterPropertyCommand::Save(out);
}

bool SetDataMergeFilterAllowedRecords::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store,
                                            unsigned short version)
{
    bool const loaded = SetDataMergeFilterPropertyCommand::Load(in, store, version);
    // Without them Redo gives the caller's ranges, which select the same records of the same data.
    if (!LoadProperty(in, "ftvl"_tag, m_fitted))
        m_fitted = m_newValue;
    return loaded;
}

} // namespace Commands
