#pragma once

#include "platform/kernel/Counted.h"

namespace Story {

/// Counts the numbered paragraphs of a story, which form one series even where other text interrupts them.
class CORVANE_API Numberer : public virtual Kernel::Countable
{
public:
    /// One that has counted so many.
    explicit Numberer(int counted = 0) : m_count(counted) {}

    /// The number of the next such paragraph.
    int Next() { return ++m_count; }
    Kernel::Counted<Numberer> Clone() const { return Kernel::MakeCounted<Numberer>(*this); }

private:
    int m_count = 0;
};

} // namespace Story
