// The entry points for libFuzzer on saved documents with their histories. scripts/fuzz builds and runs it; its seeds
// are the saved documents of random histories, and deep ones that it writes itself.

#include "fuzz/Sandbox.h"
#include "fuzz/StoredDocuments.h"
#include "fuzz/StreamMutator.h"

#include <algorithm>
#include <fstream>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

/// Changes to plain bytes find the faults of the framing and use the values that the code compares with.
constexpr unsigned PlainMutationInterval = 8;

/// Each file is closed here, as std::exit would leave what a stream still buffers unwritten.
void WriteSeeds(std::string const& folder)
{
    auto const write = [&](std::string const& name, Kernel::Bytes const& seed) {
        std::ofstream file(folder + "/" + name, std::ios::binary);
        std::ranges::copy(seed, std::ostreambuf_iterator(file));
    };
    int number = 0;
    for (auto const& seed : Fuzzing::MakeDeepDocuments())
        write("deep-" + std::to_string(++number), seed);
    number = 0;
    for (auto const& seed : Fuzzing::MakeStoryDocuments())
        write("story-" + std::to_string(++number), seed);
    write("values-of-one-length", Fuzzing::SaveValuesOfOneLength());
}

} // namespace

/// With the arguments `--write-seeds FOLDER` the program writes the deep documents there, stories of many elements and
/// codes, and one of many values of one length, and does nothing else.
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
