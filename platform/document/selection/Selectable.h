#pragma once

#include "platform/kernel/Serialisable.h"

/// Something that a selection can hold: a node, mostly.
class CORVANE_API Selectable : public virtual Kernel::Countable
{};

/// A part of a selected object, such as a range of its text.
class CORVANE_API SubSelectable : public Kernel::Serialisable
{};
