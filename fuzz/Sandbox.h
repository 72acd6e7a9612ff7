#pragma once

namespace Fuzzing {

/// Throws unless the program's files are out of the inputs' reach.
void RequireSandbox();

} // namespace Fuzzing
