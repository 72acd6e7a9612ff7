#pragma once

#include "platform/kernel/Counted.h"

namespace Renderer {

/// The base of the options of every file format.
class CORVANE_API FileExportOptions : public virtual Kernel::Countable
{};

} // namespace Renderer
