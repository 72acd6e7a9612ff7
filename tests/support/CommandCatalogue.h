#pragma once

#include "platform/document/DocumentController.h"
#include "tests/support/ScriptedBackend.h"

#include <random>

// Nothing here needs the test framework: the fuzzer is built from it too.
namespace Testing {

using Random = std::mt19937;

class Chooser;

/// Makes commands of one class with random targets and values.
struct CommandMaker
{
    /// A new command for the document as it is now. It may change the selection and the current spread, but nothing
    /// else. Null when the document has no target for it, which a new MakeMixedDocument always has.
    Kernel::Counted<DocumentCommand> Make(DocumentController& controller, Random& random) const;

    Kernel::ClassProperties const* type;
    std::function<Kernel::Counted<DocumentCommand>(Chooser&)> build;
};

/// One maker for each class of the command library.
std::vector<CommandMaker> const& GetCommandCatalogue();

/// While it lives, the catalogue's inference commands get an answer. Without one they fail, and change nothing.
class CatalogueBackendSession
{
public:
    CatalogueBackendSession();

private:
    ScriptedBackendSession m_backend;
};

} // namespace Testing
