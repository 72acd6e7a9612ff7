// The libraries reach files only through these. Defined here, they replace the platform's, so that no input can
// touch a file.

#include "fuzz/Sandbox.h"

#include "platform/document/datamerge/DataMergeFetcher.h"
#include "platform/kernel/Stream.h"

bool Kernel::File::Open(String const&)
{
    throw std::logic_error("A stored command has tried to write a file");
}

Kernel::FileContents Kernel::File::Read(String const& path, std::uintmax_t)
{
    return {Bytes(path.begin(), path.end()), {}, path.size()};
}

void Fuzzing::RequireSandbox()
{
    if (DataMergeFileFetcher("no file").Fetch().data != "no file")
        throw std::logic_error("The libraries can still reach real files");
}
