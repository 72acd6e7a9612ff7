#pragma once

#include "platform/kernel/Serialisable.h"

namespace Kernel {

/// The indexes from first to last, both included.
struct IndexPair
{
    unsigned first = 0;
    unsigned last = 0;

    bool operator==(IndexPair const&) const = default;
};

/// A set of indexes, held as ascending ranges that do not overlap.
class CORVANE_API IndexRangeList
{
public:
    IndexRangeList() = default;
    /// The ranges may overlap and come in any order. One that runs backwards is empty.
    explicit IndexRangeList(std::vector<IndexPair> ranges);

    bool Contains(unsigned index) const;
    /// Drops every index outside the given ones.
    void Clamp(unsigned first, unsigned last);

    bool operator==(IndexRangeList const&) const = default;

    static ClassUID GetClassUID() { return "@IRL"_tag; }
    void Save(OutSerialiser& out) const;
    bool Load(InSerialiser const& in);

private:
    std::vector<IndexPair> m_ranges;
};

} // namespace Kernel
