// Registers every storable command when the library is loaded. One translation unit, because only there is the order
// of static initialisation fixed.

#include "commands/shapes/UngroupAllNodesCommand.h"
#include "commands/shapes/UngroupNodesCommand.h"
#include "platform/document/CommandCoverage.h"
#include "platform/story/OpenTypeFeatureSetting.h"
#include "raster/effects/solarise/RasterSolariseCommand.h"

namespace {

enum Coverage
{
    Silent,
    Announced,
};

struct NoParent
{
    static Kernel::ClassProperties const* GetTypeClassProperties() { return nullptr; }
};

struct Announcement
{
    Announcement(Coverage coverage, std::type_info const& type, char const* name)
    {
        if (coverage == Announced)
            CommandCoverage::Instance().Register(type, name);
    }
};

// Nothing reads this.
[[maybe_unused]] Story::OpenTypeFeatureSetting const g_defaultFeatureSetting;

} // namespace

#define COMMAND(uid, version, Class, Parent, coverage)                                                                 \
    Kernel::ClassProperties const Class::ms_ClassProperties(#Class, uid##_tag, &Class::CreateObject, version,          \
                                                            Parent::GetTypeClassProperties());                         \
    static Announcement const g_announce##Class(coverage, typeid(Class), #Class)

namespace Commands {

// Stored histories and hosts rely on every column, and on the order of the rows. A parent need not be the real base.
// clang-format off
COMMAND("Slze", 1, RasterSolariseCommand, RasterCommand, Announced);
COMMAND("UANC", 1, UngroupAllNodesCommand, SelectionCommandBase, Announced);
COMMAND("UGNC", 1, UngroupNodesCommand, SelectionCommandBase, Announced);
// clang-format on

} // namespace Commands
