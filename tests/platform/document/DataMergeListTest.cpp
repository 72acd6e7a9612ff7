/*
 * Reads the filters of a DataMergeSource and a plain vector of the same filters through one
 * template and compares the results. The template compiles for the list only if it offers the
 * member types and read functions of a vector, so building the test is part of the check.
 */
#include "platform/document/datamerge/DataMergeFetcher.h"
#include "platform/document/datamerge/DataMergeFilter.h"
#include "platform/document/datamerge/DataMergeParser.h"
#include "platform/document/datamerge/DataMergeSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using Kernel::Counted;
using Kernel::MakeCounted;

/// What a host's code reads of a list of filters, written once for the vector that the list once was and for the list.
template <class List>
std::vector<DataMergeFilter const*> ReadAsAVector(List const& list)
{
    // For filters f and g this collects f g, g f, f, g, g. The list must not be empty, because
    // front, back and the last element of data are read.
    std::vector<DataMergeFilter const*> read;
    for (typename List::size_type at = 0; at < list.size(); ++at)
        read.push_back(list.at(at).Get());
    for (auto each = list.crbegin(); each != list.crend(); ++each)
        read.push_back(each->Get());
    typename List::const_reference first = list.front();
    read.push_back(first.Get());
    read.push_back(list.data()[list.size() - 1].Get());
    read.push_back(std::ranges::find(list.cbegin(), list.cend(), list.back())->Get());
    EXPECT_GE(list.capacity(), list.size());
    EXPECT_GE(list.max_size(), list.size());
    EXPECT_EQ(std::distance(list.rbegin(), list.rend()), static_cast<typename List::difference_type>(list.size()));
    // An index equal to the size is the first one outside, and must throw just as a vector does.
    EXPECT_THROW(static_cast<void>(list.at(list.size())), std::out_of_range);
    return read;
}

TEST(DataMergeList, ReadsAsTheVectorThatItReplacesDoes)
{
    auto const source = MakeCounted<DataMergeSource>(MakeCounted<DataMergeMemoryFetcher>("name\nAnn\n"),
                                                     MakeCounted<DataMergeCsvParser>());
    std::vector<Counted<DataMergeFilter>> const filters{MakeCounted<DataMergeSortFilter>("name"),
                                                        MakeCounted<DataMergeSelectedRecordsFilter>()};
    source->GetFilters() = filters;
    // The const view selects the reading overload, while the assignment above goes through the
    // writable one.
    auto const& list = std::as_const(*source).GetFilters();
    EXPECT_EQ(ReadAsAVector(list), ReadAsAVector(filters));
}

} // namespace
