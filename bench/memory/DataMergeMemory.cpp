// How much memory the records of a large data merge source take, beside the file. Every allocation of the process is
// counted, so the figure is the same on every run and machine.

#include "bench/memory/CountingHeap.h"
#include "platform/document/datamerge/DataMergeSource.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

/// Reads a file of the given rows through a file source, and prints the peak of the heap against the file's size.
double Measure(char const* name, std::string const& header, std::string const& row, std::size_t fileBytes)
{
    auto const path = std::filesystem::temp_directory_path() / ("corvane-data-merge-memory-" + std::string(name));
    {
        std::ofstream file(path, std::ios::binary);
        file << header;
        for (std::size_t written = header.size(); written < fileBytes; written += row.size())
            file << row;
    }
    auto const size = std::filesystem::file_size(path);
    auto const before = Memory::heldBytes.load();
    Memory::peakBytes = before;
    unsigned records = 0;
    {
        auto const source = Kernel::MakeCounted<DataMergeSource>(
            Kernel::MakeCounted<DataMergeFileFetcher>(path.string()), Kernel::MakeCounted<DataMergeCsvParser>());
        records = source->GetRecordCount();
    }
    std::filesystem::remove(path);
    double const ratio = static_cast<double>(Memory::peakBytes - before) / static_cast<double>(size);
    std::printf("%-28s %4.0f MB, %9u records: peak %6.0f MB of heap, %.2f x the file\n", name, size / 1e6, records,
                (Memory::peakBytes - before) / 1e6, ratio);
    return ratio;
}

} // namespace

int main()
{
    constexpr std::size_t fileBytes = 100'000'000;
    constexpr double target = 4;
    bool met = true;
    met &= Measure("one-letter fields", "a,b,c,d,e,f,g,h,i,j\n", "a,b,c,d,e,f,g,h,i,j\n", fileBytes) <= target;
    met &= Measure("names and numbers", "name,age,town\n", "\"Person 1234567\",42,Lyon\n", fileBytes) <= target;
    std::printf("target: at most %.0f x the file: %s\n", target, met ? "met" : "missed");
    // Beyond the target: a record's place and its rank in the order take 16 bytes, eight times a line of "a".
    Measure("one letter a record", "a\n", "a\n", fileBytes);
    return met ? 0 : 1;
}
