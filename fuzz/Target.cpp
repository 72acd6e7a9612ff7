// The entry points for libFuzzer on stored commands. scripts/fuzz builds and runs it.

#include "fuzz/Sandbox.h"
#include "fuzz/StoredCommands.h"
#include "fuzz/StreamMutator.h"

#include <algorithm>
#include <fstream>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

/// Changes to plain bytes find the faults of the framing and use the values that the code compares with.
constexpr unsigned PlainMutationInterval = 8;

void WriteSeeds(std::string const& folder)
{
    int number = 0;
    for (auto const& seed : Fuzzing::MakeSeeds()) {
        std::ofstream file(folder + "/seed-" + std::to_string(++number), std::ios::binary);
        std::ranges::copy(seed, std::ostreambuf_iterator(file));
    }
}

} // namespace

/// With the arguments `--write-seeds FOLDER` the program does only that.
extern "C" int LLVMFuzzerInitialize(int* count, char*** arguments)
{
    Fuzzing::RequireSandbox();
    if (*count == 3 && (*arguments)[1] == std::string_view("--write-seeds")) {
        WriteSeeds((*arguments)[2]);
        std::exit(EXIT_SUCCESS);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    Fuzzing::RunStoredCommand({data, size});
    return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed)
{
    using Fuzzing::PreambleSize;
    static Fuzzing::StreamMutator mutator(Fuzzing::MakeSeeds());
    if (size < PreambleSize || seed % PlainMutationInterval == 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    try {
        auto const stream = mutator.Mutate({data + PreambleSize, data + size}, seed);
        if (PreambleSize + stream.size() <= maxSize)
            return std::ranges::copy(stream, data + PreambleSize).out - data;
    } catch (Kernel::LoadException const&) {
        // An earlier plain change has broken the framing.
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}
