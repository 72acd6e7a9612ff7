#pragma once

#include "tests/support/CommandCatalogueChooser.h"

#include <tuple>

namespace Testing {

using Kernel::Counted;
using Kernel::MakeCounted;
using Makers = std::vector<CommandMaker>;

Makers ShapeMakers();
Makers TextMakers();
Makers IndexMakers();
Makers DataMergeMakers();
Makers ExportMakers();
Makers SettingsMakers();
Makers RasterMakers();
Makers InferenceMakers();

/// The function returns the command, or a tuple of the arguments for its constructor. Braces fix the order in which
/// those are chosen, so that a seed means the same to every compiler.
template <class C, class Function>
CommandMaker Maker(Function choose)
{
    return {C::GetTypeClassProperties(), [choose](Chooser& chooser) -> Counted<DocumentCommand> {
                auto const chosen = choose(chooser);
                if constexpr (requires { chosen.Get(); })
                    return chosen;
                else
                    return std::apply([](auto const&... arguments) { return MakeCounted<C>(arguments...); }, chosen);
            }};
}

} // namespace Testing
