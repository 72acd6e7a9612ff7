// Registers every storable command when the library is loaded. One translation unit, because only there is the order
// of static initialisation fixed.

#include "commands/datamerge/AddDataMergeFilterClauseCommand.h"
#include "commands/datamerge/AddDataMergeFilterCommand.h"
#include "commands/datamerge/AddDataMergeFilterRuleCommand.h"
#include "commands/datamerge/DeleteDataMergeFilterClauseCommand.h"
#include "commands/datamerge/DeleteDataMergeFilterCommand.h"
#include "commands/datamerge/DeleteDataMergeSourceCommand.h"
#include "commands/datamerge/SetDataMergeEnabledCommand.h"
#include "commands/datamerge/SetDataMergeFetcherOptionsCommand.h"
#include "commands/datamerge/SetDataMergeFilterAllowedRecords.h"
#include "commands/datamerge/SetDataMergeFilterEnabledCommand.h"
#include "commands/datamerge/SetDataMergeJavaScriptFilterNameCommand.h"
#include "commands/datamerge/SetDataMergeJavaScriptFilterScriptCommand.h"
#include "commands/datamerge/SetDataMergeOutputPagesCommand.h"
#include "commands/datamerge/SetDataMergeParserOptionsCommand.h"
#include "commands/datamerge/SetDataMergeProcessFilterActionCommand.h"
#include "commands/datamerge/SetDataMergeProcessFilterReplacementFieldCommand.h"
#include "commands/datamerge/SetDataMergeProcessFilterReplacementValueCommand.h"
#include "commands/datamerge/SetDataMergeProcessFilterWarningMessageCommand.h"
#include "commands/datamerge/SetDataMergeSortFilterAscendingCommand.h"
#include "commands/datamerge/SetDataMergeSortFilterFieldIdCommand.h"
#include "commands/datamerge/SetDataMergeValueFilterClauseCombineCommand.h"
#include "commands/datamerge/SetDataMergeValueFilterFieldIdCommand.h"
#include "commands/datamerge/SetDataMergeValueFilterMatchValueCommand.h"
#include "commands/datamerge/SetDataMergeValueFilterMatchValuesCommand.h"
#include "commands/datamerge/SetDataMergeValueFilterMatchValuesIncludeAllCommand.h"
#include "commands/datamerge/SetDataMergeValueFilterOperatorCommand.h"
#include "commands/datamerge/SetDataMergeValueFilterRuleCombineCommand.h"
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
COMMAND("Adfc", 1, AddDataMergeFilterClauseCommand, DocumentCommand, Announced);
COMMAND("AdDF", 1, AddDataMergeFilterCommand, DocumentCommand, Announced);
COMMAND("Adfr", 1, AddDataMergeFilterRuleCommand, DocumentCommand, Announced);
COMMAND("DlDc", 1, DeleteDataMergeFilterClauseCommand, DocumentCommand, Announced);
COMMAND("DlDF", 1, DeleteDataMergeFilterCommand, DocumentCommand, Announced);
COMMAND("DlMs", 1, DeleteDataMergeSourceCommand, DocumentCommand, Announced);
COMMAND("Slze", 1, RasterSolariseCommand, RasterCommand, Announced);
COMMAND("SDME", 1, SetDataMergeEnabledCommand, DocumentCommand, Announced);
COMMAND("SDMF", 1, SetDataMergeFetcherOptionsCommand, DocumentCommand, Announced);
COMMAND("dmfr", 1, SetDataMergeFilterAllowedRecords, DocumentCommand, Announced);
COMMAND("Dfrc", 1, SetDataMergeValueFilterClauseCombineCommand, DocumentCommand, Announced);
COMMAND("DVff", 1, SetDataMergeValueFilterFieldIdCommand, DocumentCommand, Announced);
COMMAND("DVfo", 1, SetDataMergeValueFilterOperatorCommand, DocumentCommand, Announced);
COMMAND("DVfm", 1, SetDataMergeValueFilterMatchValueCommand, DocumentCommand, Announced);
COMMAND("DVfM", 1, SetDataMergeValueFilterMatchValuesCommand, DocumentCommand, Announced);
COMMAND("DVfi", 1, SetDataMergeValueFilterMatchValuesIncludeAllCommand, DocumentCommand, Announced);
COMMAND("dmfe", 1, SetDataMergeFilterEnabledCommand, DocumentCommand, Announced);
COMMAND("DjsN", 1, SetDataMergeJavaScriptFilterNameCommand, DocumentCommand, Announced);
COMMAND("DjsS", 1, SetDataMergeJavaScriptFilterScriptCommand, DocumentCommand, Announced);
COMMAND("SDoP", 1, SetDataMergeOutputPagesCommand, DocumentCommand, Announced);
COMMAND("SDMP", 1, SetDataMergeParserOptionsCommand, DocumentCommand, Announced);
COMMAND("DVfa", 1, SetDataMergeProcessFilterActionCommand, DocumentCommand, Announced);
COMMAND("DPwm", 1, SetDataMergeProcessFilterWarningMessageCommand, DocumentCommand, Announced);
COMMAND("DPrf", 1, SetDataMergeProcessFilterReplacementFieldCommand, DocumentCommand, Announced);
COMMAND("DVfr", 1, SetDataMergeProcessFilterReplacementValueCommand, DocumentCommand, Announced);
COMMAND("Dsff", 1, SetDataMergeSortFilterFieldIdCommand, DocumentCommand, Announced);
COMMAND("Dsfa", 1, SetDataMergeSortFilterAscendingCommand, DocumentCommand, Announced);
COMMAND("DVfc", 1, SetDataMergeValueFilterRuleCombineCommand, DocumentCommand, Announced);
COMMAND("UANC", 1, UngroupAllNodesCommand, SelectionCommandBase, Announced);
COMMAND("UGNC", 1, UngroupNodesCommand, SelectionCommandBase, Announced);
// clang-format on

} // namespace Commands
