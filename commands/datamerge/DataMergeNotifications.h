#pragma once

#include "platform/document/datamerge/DataMergeSource.h"
#include "platform/kernel/Cast.h"

/// Filters, rules or clauses were added to the source, removed from it or moved.
class CORVANE_API DataMergeFiltersChangedNotification : public DataMergeSourceNotification
{
public:
    using DataMergeSourceNotification::DataMergeSourceNotification;
};

/// A property of one of the source's filters, rules or clauses has changed.
class CORVANE_API DataMergeFilterOptionsChangedNotification : public DataMergeSourceNotification
{
public:
    using DataMergeSourceNotification::DataMergeSourceNotification;
};

/// The source's output has changed as a whole.
class CORVANE_API DataMergeSourceUpdatedNotification : public DataMergeSourceNotification
{
public:
    using DataMergeSourceNotification::DataMergeSourceNotification;
};

/// A setting of the source has changed or, where none is named, the list of sources.
class CORVANE_API DataMergeOptionsChangedNotification : public DataMergeSourceNotification
{
public:
    using DataMergeSourceNotification::DataMergeSourceNotification;

    int GetDedupeId() const override { return DedupeId::DataMergeOptionsChanged; }

    Kernel::Counted<Kernel::Notification> Merge(Kernel::Counted<Kernel::Notification> later) override
    {
        auto const other = CachedInterfaceCast<DataMergeOptionsChangedNotification>(later);
        return other && other->GetSource() == GetSource() ? DocumentNotification::Merge(later) : nullptr;
    }
};
