// The entry points for libFuzzer. scripts/fuzz builds and runs it.

#include "fuzz/StoredCommands.h"
#include "fuzz/StreamMutator.h"
#include "platform/document/DataMergeFetcher.h"

#include <algorithm>
#include <fstream>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

// The libraries reach files only through these two. Defined here, they replace the platform's, so that no input can
// touch a file.

bool Kernel::File::Open(String const&)
{
    throw std::logic_error("A stored command has tried to write a file");
}

std::optional<Kernel::Bytes> Kernel::File::ReadAll(String const& path)
{
    return Bytes(path.begin(), path.end());
}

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
    if (DataMergeFileFetcher("no file").Fetch() != "no file")
        throw std::logic_error("The libraries can still reach real files");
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
