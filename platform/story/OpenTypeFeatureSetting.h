#pragma once

#include "platform/kernel/Tag.h"

namespace Story {

/// One font feature and the value chosen for it.
struct OpenTypeFeatureSetting
{
    Kernel::IDTag feature{};
    int value = 0;
};

} // namespace Story
