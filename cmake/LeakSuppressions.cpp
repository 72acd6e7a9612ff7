// Linked into sanitised programs that may open a device: the OpenCL driver's compiler never frees some of its memory.
// And GEOS's snap rounding drops what it has allocated when an allocation throws inside it.

#include <unistd.h>

namespace {

pid_t const g_firstProcess = getpid();

} // namespace

extern "C" {

__attribute__((visibility("default"))) char const* __lsan_default_suppressions()
{
    return "leak:libpocl\nleak:libLLVM\nleak:libclang-cpp\nleak:libgeos\n";
}

// A forked child has none of its parent's other threads, whose stacks the check then cannot see, so that what only they
// held looks lost.
__attribute__((visibility("default"))) int __lsan_is_turned_off()
{
    return getpid() != g_firstProcess;
}

__attribute__((visibility("default"))) char const* __lsan_default_options()
{
    return "print_suppressions=0";
}

// The sanitizer guesses the extent of a loaded library's thread-local storage from its address. Now and then it
// guesses wrong, and the leak check crashes. And the driver replaces the signal stack of whichever thread compiles a
// kernel, which the sanitizer would then fail to unmap.
__attribute__((visibility("default"))) char const* __asan_default_options()
{
    return "intercept_tls_get_addr=0:use_sigaltstack=0";
}
}
