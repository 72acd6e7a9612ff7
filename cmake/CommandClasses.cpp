// Built into every program and library that links Corvane::Commands, so that the command library is loaded with it
// whatever else the program calls and however it is linked: loading the library registers the classes that saved
// histories name.

#include <framework/registration/Registration.h>

namespace {

[[maybe_unused]] std::size_t const g_commandClasses = Registration::CountCommandClasses();

} // namespace
