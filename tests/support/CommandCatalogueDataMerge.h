#pragma once

#include "platform/document/datamerge/DataMergeSource.h"
#include "tests/support/CommandCatalogueFamilies.h"

namespace Testing {

/// A filter, rule or clause with all that leads to it.
struct MergePath
{
    Counted<DataMergeSource> source;
    Counted<DataMergeFilter> filter;
    Counted<DataMergeRule> rule;
    Counted<DataMergeRuleClause> clause;

    /// Null unless the path ends in a T.
    template <class T>
    Counted<T> GetEnd() const
    {
        if (clause)
            return CachedInterfaceCast<T>(clause);
        return rule ? CachedInterfaceCast<T>(rule) : CachedInterfaceCast<T>(filter);
    }
};

/// One of the document's sources, with or without filters.
Counted<DataMergeSource> ChooseSource(Chooser& c);

/// Every filter, rule and clause of the document's sources.
std::vector<MergePath> FindMergePaths(DocumentNode& document);

template <class T>
MergePath ChoosePathTo(Chooser& c)
{
    auto paths = FindMergePaths(c.GetDocument());
    std::erase_if(paths, [](MergePath const& path) { return !path.GetEnd<T>(); });
    return c.OneOf(paths);
}

} // namespace Testing
