// Linked into sanitised programs that may open a device: the OpenCL driver's compiler never frees some of its memory.

extern "C" {

__attribute__((visibility("default"))) char const* __lsan_default_suppressions()
{
    return "leak:libpocl\nleak:libLLVM\nleak:libclang-cpp\n";
}

__attribute__((visibility("default"))) char const* __lsan_default_options()
{
    return "print_suppressions=0";
}
}
