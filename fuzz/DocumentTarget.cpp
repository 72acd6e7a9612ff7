// The entry points for libFuzzer on saved documents with their histories. scripts/fuzz builds and runs it; its seeds
// are the saved documents of random histories.

#include "fuzz/Sandbox.h"
#include "fuzz/StoredDocuments.h"
#include "fuzz/StreamMutator.h"

#include <algorithm>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

/// Changes to plain bytes find the faults of the framing and use the values that the code compares with.
constexpr unsigned PlainMutationInterval = 8;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzzing::RequireSandbox();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    Fuzzing::RunStoredDocument({data, size});
    return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed)
{
    static Fuzzing::StreamMutator mutator({}, Fuzzing::StreamKind::Document);
    if (seed % PlainMutationInterval == 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    try {
        auto const stream = mutator.Mutate({data, size}, seed);
        if (stream.size() <= maxSize)
            return std::ranges::copy(stream, data).out - data;
    } catch (Kernel::LoadException const&) {
        // An earlier plain change has broken the framing.
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}
