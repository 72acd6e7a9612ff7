// The libraries reach files only through these two. Defined here, they replace the platform's, so that no input can
// touch a file.

#include "fuzz/Sandbox.h"

#include "platform/document/DataMergeFetcher.h"
#include "platform/kernel/Stream.h"

bool Kernel::File::Open(String const&)
{
    throw std::logic_error("A stored command has tried to write a file");
}

std::optional<Kernel::Bytes> Kernel::File::ReadAll(String const& path)
{
    return Bytes(path.begin(), path.end());
}

void Fuzzing::RequireSandbox()
{
    if (DataMergeFileFetcher("no file").Fetch() != "no file")
        throw std::logic_error("The libraries can still reach real files");
}
