#pragma once

#include "platform/kernel/Serialisable.h"

namespace Story {

/// A glyph that ties an object to a place in the text. Only the document knows what the object is.
class CORVANE_API PinInterface : public virtual Kernel::Countable
{
public:
    /// Empty when the object is gone.
    virtual Kernel::Counted<Kernel::Serialisable> GetPinnedObject() const = 0;
};

} // namespace Story
