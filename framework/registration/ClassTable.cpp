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
#include "commands/export/AddCssFileCommand.h"
#include "commands/export/AddExportArticleCommand.h"
#include "commands/export/DeleteExportArticleCommand.h"
#include "commands/export/ExportStoryCommand.h"
#include "commands/export/MoveExportArticlesCommand.h"
#include "commands/export/RemoveCssFileCommand.h"
#include "commands/export/RenameExportArticleCommand.h"
#include "commands/export/ReparentExportArticlesCommand.h"
#include "commands/export/SetDocumentAccessibilityMetadataCommand.h"
#include "commands/export/SetEPubCoverInfoCommand.h"
#include "commands/export/SetExportArticleIncludeUntaggedCommand.h"
#include "commands/export/SetHideExportArticleFromReaderCommand.h"
#include "commands/index/AddIndexCrossReferenceCommand.h"
#include "commands/index/DeleteIndexCrossReferenceCommand.h"
#include "commands/index/DeleteIndexTopicCommand.h"
#include "commands/index/DeleteTocStyleCommand.h"
#include "commands/index/InsertIndexMarkWithNewTopicCommand.h"
#include "commands/index/RenameIndexTopicCommand.h"
#include "commands/index/RenameTocStyleCommand.h"
#include "commands/index/ReparentIndexCrossReferenceCommand.h"
#include "commands/index/ReparentIndexTopicCommand.h"
#include "commands/index/SetIndexFragmentCommand.h"
#include "commands/index/SetIndexLanguageCommand.h"
#include "commands/index/SetIndexOptionCommand.h"
#include "commands/index/SetIndexTopicGUIDCommand.h"
#include "commands/index/SetIndexTopicSortCommand.h"
#include "commands/index/UpdateTocStyleCommand.h"
#include "commands/settings/AddPressureProfileCommand.h"
#include "commands/settings/AddViewPointCommand.h"
#include "commands/settings/AssistantExportSetupCommand.h"
#include "commands/settings/PageManagementCommands.h"
#include "commands/settings/SetArtboardPropertiesCommand.h"
#include "commands/settings/SetFillScaleWithObjectCommands.h"
#include "commands/settings/SetGuidesFillCommand.h"
#include "commands/settings/SetLineDescriptorCommand.h"
#include "commands/settings/SetReflowPagesSettingCommand.h"
#include "commands/settings/SetScaleLineStyleCommand.h"
#include "commands/settings/SetScaleOverrideFlagsCommand.h"
#include "commands/shapes/DeleteSymbolCommand.h"
#include "commands/shapes/DivideShapesCommand.h"
#include "commands/shapes/EditWrapShapeCommand.h"
#include "commands/shapes/FillHolesCommand.h"
#include "commands/shapes/ReplaceBitmapCommand.h"
#include "commands/shapes/SetMarkAsDecorationCommand.h"
#include "commands/shapes/SetMetadataTagCommand.h"
#include "commands/shapes/UngroupAllNodesCommand.h"
#include "commands/shapes/UngroupNodesCommand.h"
#include "commands/text/AddCaptionCommand.h"
#include "commands/text/AddCustomFieldCommand.h"
#include "commands/text/CaptionCounterTypeCommand.h"
#include "commands/text/ChangeCrossReferenceCommand.h"
#include "commands/text/ConvertToArtTextCommand.h"
#include "commands/text/CreateCustomFieldFromTextCommand.h"
#include "commands/text/DeleteCustomFieldCommand.h"
#include "commands/text/EmbedLinkedTextCommand.h"
#include "commands/text/LegacySetCrossReferenceTextForLanguageCommand.h"
#include "commands/text/LocateTextResourceCommand.h"
#include "commands/text/RenameCustomFieldCommand.h"
#include "commands/text/SetAnchorDataGUIDCommand.h"
#include "framework/registration/Registration.h"
#include "inference/GenerateImageNodeCommand.h"
#include "inference/GenerateVectorNodeCommand.h"
#include "inference/RemoveBGCommand.h"
#include "platform/story/OpenTypeFeatureSetting.h"
#include "raster/effects/dither/RasterWebSafeDitherCommand.h"
#include "raster/effects/flatten/FlattenCommand.h"
#include "raster/effects/flipcanvas/FlipCanvasCommand.h"
#include "raster/effects/inflate/InflateUntrustedRasterNodesCommand.h"
#include "raster/effects/pluginfilter/RasterPluginFilterCommand.h"
#include "raster/effects/polar/RasterPolarToRectangularCommand.h"
#include "raster/effects/polar/RasterRectangularToPolarCommand.h"
#include "raster/effects/solarise/RasterSolariseCommand.h"

namespace {

// Nothing reads this.
[[maybe_unused]] Story::OpenTypeFeatureSetting const g_defaultFeatureSetting;

} // namespace

namespace Commands {

// Stored histories and hosts rely on every column, and on the order of the rows: a new class takes a new row at the
// end, and a line at the end of tests/host/classes.txt. A parent need not be the real base.
// clang-format off
COMMAND("ACpC", 1, AddCaptionCommand, AddChildNodesCommand, Silent);
// The tag column takes four characters in each row, and case counts: ACSS here and acfc in the
// next row follow no common style. Copy a tag exactly as it stands, since a tidied spelling is
// another tag and would no longer match what a stored history holds.
COMMAND("ACSS", 1, AddCssFileCommand, DocumentCommand, Silent);
COMMAND("acfc", 1, AddCustomFieldCommand, DocumentCommand, Announced);
COMMAND("Adfc", 1, AddDataMergeFilterClauseCommand, DocumentCommand, Announced);
COMMAND("AdDF", 1, AddDataMergeFilterCommand, DocumentCommand, Announced);
COMMAND("Adfr", 1, AddDataMergeFilterRuleCommand, DocumentCommand, Announced);
// Silent or Announced does not follow from the parent: this row and the one before it both name
// DocumentCommand and differ in the last column. The classes included from commands/export are all
// Silent and those from commands/datamerge and commands/index all Announced, so take a neighbour
// of the same kind as the model for a new row, not the row above.
COMMAND("aeac", 1, AddExportArticleCommand, DocumentCommand, Silent);
// The first letter of a tag need not match the verb of its class. SxIT adds a cross-reference and
// DxIT, further down, deletes one, so read the class column to learn what a tag belongs to.
COMMAND("SxIT", 1, AddIndexCrossReferenceCommand, DocumentCommand, Announced);
COMMAND("APPC", 1, AddPressureProfileCommand, DocumentCommand, Silent);
COMMAND("AVwP", 1, AddViewPointCommand, DocumentCommand, Announced);
COMMAND("AESC", 1, AssistantExportSetupCommand, DocumentCommand, Announced);
COMMAND("CCTC", 1, CaptionCounterTypeCommand, DocumentCommand, Silent);
// This is the one row whose second column is 2, where the others have 1. Keep the difference when
// rows are copied or aligned, because that column is relied on as much as the tag is.
COMMAND("CCRA", 2, ChangeCrossReferenceCommand, SelectionCommandBase, Announced);
// SelectionCommandBase is the parent to name for a class built on the SelectionCommand template.
// The template calls SelectionCommandBase::Do and its siblings, so that class is a base of it,
// though SelectionCommandProxyStateManager and the template itself lie between. No row names a
// template as its parent.
COMMAND("C2AT", 1, ConvertToArtTextCommand, SelectionCommandBase, Announced);
// The other custom field commands, acfc, dcfc and rcfc, have DocumentCommand as their parent and
// lower-case tags. This one has SelectionCommandBase, so the parent cannot be filled in by looking
// at the family a command belongs to.
COMMAND("CCFT", 1, CreateCustomFieldFromTextCommand, SelectionCommandBase, Announced);
COMMAND("dcfc", 1, DeleteCustomFieldCommand, DocumentCommand, Announced);
COMMAND("DlDc", 1, DeleteDataMergeFilterClauseCommand, DocumentCommand, Announced);
COMMAND("DlDF", 1, DeleteDataMergeFilterCommand, DocumentCommand, Announced);
COMMAND("DlMs", 1, DeleteDataMergeSourceCommand, DocumentCommand, Announced);
COMMAND("deac", 1, DeleteExportArticleCommand, DocumentCommand, Silent);
COMMAND("DxIT", 1, DeleteIndexCrossReferenceCommand, DocumentCommand, Announced);
COMMAND("DlIT", 1, DeleteIndexTopicCommand, DocumentCommand, Announced);
COMMAND("DSyC", 1, DeleteSymbolCommand, DocumentCommand, Announced);
COMMAND("DlTS", 1, DeleteTocStyleCommand, DocumentCommand, Announced);
COMMAND("DiSC", 1, DivideShapesCommand, SelectionCommandBase, Announced);
COMMAND("EWSC", 1, EditWrapShapeCommand, DocumentCommand, Announced);
// FormatTextCommand has no row in this table, and neither has any other class that the parent
// column names. A parent that cannot be found among the rows is therefore no sign of a mistyped
// name.
COMMAND("eltc", 1, EmbedLinkedTextCommand, FormatTextCommand, Silent);
COMMAND("ExSt", 1, ExportStoryCommand, SelectionCommandBase, Silent);
COMMAND("FHsC", 1, FillHolesCommand, DocumentCommand, Announced);
// The folder of a class does not settle its parent. FlattenCommand and FlipCanvasCommand come from
// raster/effects but name DocumentCommand, while RemoveBGCommand comes from inference and names
// RasterCommand.
COMMAND("Fltn", 1, FlattenCommand, DocumentCommand, Announced);
COMMAND("FliC", 1, FlipCanvasCommand, DocumentCommand, Announced);
COMMAND("GINC", 1, GenerateImageNodeCommand, AddChildNodesCommand, Announced);
COMMAND("GVNC", 1, GenerateVectorNodeCommand, AddChildNodesCommand, Announced);
COMMAND("InIm", 1, InsertIndexMarkWithNewTopicCommand, DocumentCommand, Announced);
// By class name this row would sort before InsertIndexMarkWithNewTopicCommand. It must stay behind
// it: the table only looks alphabetical, and sorting it would give several rows a new position.
COMMAND("IURC", 1, InflateUntrustedRasterNodesCommand, SelectionCommandBase, Silent);
// The parent here is a concrete-looking command, SetCurrentSelectionCommand, rather than one of
// the general bases. Do not widen it to SelectionCommandBase to match the other rows, since the
// parent column is itself relied on.
COMMAND("LTRC", 1, LocateTextResourceCommand, SetCurrentSelectionCommand, Announced);
COMMAND("meac", 1, MoveExportArticlesCommand, DocumentCommand, Silent);
COMMAND("RpFC", 1, RasterPluginFilterCommand, RasterCommand, Announced);
COMMAND("PoRR", 1, RasterPolarToRectangularCommand, RasterCommand, Announced);
COMMAND("RRPo", 1, RasterRectangularToPolarCommand, RasterCommand, Announced);
COMMAND("Slze", 1, RasterSolariseCommand, RasterCommand, Announced);
COMMAND("WSDC", 1, RasterWebSafeDitherCommand, RasterCommand, Announced);
COMMAND("RmBG", 1, RemoveBGCommand, RasterCommand, Announced);
COMMAND("RCSS", 1, RemoveCssFileCommand, DocumentCommand, Silent);
COMMAND("rcfc", 1, RenameCustomFieldCommand, DocumentCommand, Announced);
COMMAND("rnac", 1, RenameExportArticleCommand, DocumentCommand, Silent);
COMMAND("RnIT", 1, RenameIndexTopicCommand, DocumentCommand, Announced);
COMMAND("RnTS", 1, RenameTocStyleCommand, DocumentCommand, Announced);
COMMAND("reac", 1, ReparentExportArticlesCommand, DocumentCommand, Silent);
COMMAND("RpIC", 1, ReparentIndexCrossReferenceCommand, DocumentCommand, Announced);
COMMAND("RpIT", 1, ReparentIndexTopicCommand, DocumentCommand, Announced);
COMMAND("ReBC", 1, ReplaceBitmapCommand, SelectionCommandBase, Announced);
// SITG and SITU differ only in their last letter, and both classes set a GUID: this one for anchor
// data, SITU for an index topic. Check the class name before using either tag in a search or a
// test.
COMMAND("SITG", 1, SetAnchorDataGUIDCommand, DocumentCommand, Announced);
// No include above carries the name of this class, nor that of SetMasterMigratePagesSettingCommand
// further down. Before dropping an include that seems to have no row, such as
// PageManagementCommands.h, look for the classes it declares.
COMMAND("SanS", 1, SetAnchorPagesSettingCommand, DocumentCommand, Silent);
COMMAND("SAbP", 1, SetArtboardPropertiesCommand, SelectionCommandBase, Announced);
// SBFS is the brush command and SPFS, much further down, the pen command. The two rows agree in
// every column but the tag and the class, so a change to one usually calls for a look at the
// other.
COMMAND("SBFS", 1, SetBrushFillScaleWithObjectCommand, SelectionCommandBase, Announced);
// The row has to stay even if nothing new creates this command, because a stored history may still
// hold its tag. Removing it would also shift what follows: this is row 57 of 99, and the 42 rows
// below would each move up by one.
COMMAND("SCFL", 1, LegacySetCrossReferenceTextForLanguageCommand, DocumentCommand, Announced);
// A setter of one value may well be built on a template such as SwapValueCommand, which derives
// from DocumentCommand. The column then still names DocumentCommand, the nearest base that is not
// a template.
COMMAND("SDME", 1, SetDataMergeEnabledCommand, DocumentCommand, Announced);
COMMAND("SDMF", 1, SetDataMergeFetcherOptionsCommand, DocumentCommand, Announced);
// The class name has no Command at its end, unlike the others in the table. It is spelt as its
// header is, so a search for names that end in Command passes over this row.
COMMAND("dmfr", 1, SetDataMergeFilterAllowedRecords, DocumentCommand, Announced);
// Dfrc is the command for combining clauses, and DVfc, at the end of the data merge rows, the one
// for combining rules. The letters suggest neither clearly, so tell them apart by the class
// column.
COMMAND("Dfrc", 1, SetDataMergeValueFilterClauseCombineCommand, DocumentCommand, Announced);
COMMAND("DVff", 1, SetDataMergeValueFilterFieldIdCommand, DocumentCommand, Announced);
COMMAND("DVfo", 1, SetDataMergeValueFilterOperatorCommand, DocumentCommand, Announced);
// DVfm and DVfM differ only in the case of the last letter: the small one sets a single match
// value, the capital one the list of them. Any comparison of tags that ignored case would take one
// command for the other.
COMMAND("DVfm", 1, SetDataMergeValueFilterMatchValueCommand, DocumentCommand, Announced);
COMMAND("DVfM", 1, SetDataMergeValueFilterMatchValuesCommand, DocumentCommand, Announced);
COMMAND("DVfi", 1, SetDataMergeValueFilterMatchValuesIncludeAllCommand, DocumentCommand, Announced);
COMMAND("dmfe", 1, SetDataMergeFilterEnabledCommand, DocumentCommand, Announced);
COMMAND("DjsN", 1, SetDataMergeJavaScriptFilterNameCommand, DocumentCommand, Announced);
COMMAND("DjsS", 1, SetDataMergeJavaScriptFilterScriptCommand, DocumentCommand, Announced);
COMMAND("SDoP", 1, SetDataMergeOutputPagesCommand, DocumentCommand, Announced);
COMMAND("SDMP", 1, SetDataMergeParserOptionsCommand, DocumentCommand, Announced);
// DVf does not mark value filters alone. This row and DVfr belong to the process filter, whose
// other two commands have tags that begin with DP, so a search by prefix finds a mixture.
COMMAND("DVfa", 1, SetDataMergeProcessFilterActionCommand, DocumentCommand, Announced);
COMMAND("DPwm", 1, SetDataMergeProcessFilterWarningMessageCommand, DocumentCommand, Announced);
COMMAND("DPrf", 1, SetDataMergeProcessFilterReplacementFieldCommand, DocumentCommand, Announced);
COMMAND("DVfr", 1, SetDataMergeProcessFilterReplacementValueCommand, DocumentCommand, Announced);
// Only the second letter parts the sort filter's tags from others: Dsff and DVff both set a field
// id, but on different filters, and Dsfa sets the sort direction where DVfa sets an action.
COMMAND("Dsff", 1, SetDataMergeSortFilterFieldIdCommand, DocumentCommand, Announced);
COMMAND("Dsfa", 1, SetDataMergeSortFilterAscendingCommand, DocumentCommand, Announced);
COMMAND("DVfc", 1, SetDataMergeValueFilterRuleCombineCommand, DocumentCommand, Announced);
COMMAND("SAcC", 1, SetDocumentAccessibilityMetadataCommand, DocumentCommand, Silent);
// The only row without a parent. Registration::NoParent fills the column explicitly; putting
// DocumentCommand there for the sake of uniformity would change a value that stored histories and
// hosts rely on.
COMMAND("SECI", 1, SetEPubCoverInfoCommand, Registration::NoParent, Silent);
COMMAND("eaiu", 1, SetExportArticleIncludeUntaggedCommand, DocumentCommand, Silent);
COMMAND("SGCC", 1, SetGuidesFillCommand, DocumentCommand, Announced);
COMMAND("SIFC", 1, SetIndexFragmentCommand, DocumentCommand, Announced);
COMMAND("hdac", 1, SetHideExportArticleFromReaderCommand, DocumentCommand, Silent);
COMMAND("SILg", 1, SetIndexLanguageCommand, DocumentCommand, Announced);
COMMAND("SIOC", 1, SetIndexOptionCommand, DocumentCommand, Announced);
COMMAND("SITU", 1, SetIndexTopicGUIDCommand, DocumentCommand, Announced);
COMMAND("SSIT", 1, SetIndexTopicSortCommand, DocumentCommand, Announced);
COMMAND("SLDC", 1, SetLineDescriptorCommand, SelectionCommandBase, Announced);
COMMAND("SMaD", 1, SetMarkAsDecorationCommand, SelectionCommandBase, Announced);
COMMAND("SmmS", 1, SetMasterMigratePagesSettingCommand, DocumentCommand, Silent);
COMMAND("SMtC", 1, SetMetadataTagCommand, SelectionCommandBase, Announced);
COMMAND("SPFS", 1, SetPenFillScaleWithObjectCommand, SelectionCommandBase, Announced);
// The only row whose parent is CompoundCommand. The two other page settings, SanS and SmmS, are
// Silent as well but name DocumentCommand, so the three rows cannot be made from one pattern.
COMMAND("SrfS", 1, SetReflowPagesSettingCommand, CompoundCommand, Silent);
COMMAND("SSlC", 1, SetScaleLineStyleCommand, SelectionCommandBase, Announced);
COMMAND("SPSC", 1, SetScaleOverrideFlagsCommand, DocumentCommand, Announced);
COMMAND("UANC", 1, UngroupAllNodesCommand, SelectionCommandBase, Announced);
COMMAND("UGNC", 1, UngroupNodesCommand, SelectionCommandBase, Announced);
// The last row, number 99. A new command goes directly below as row 100, even when its name begins
// with A, and stays above the marker that turns the formatter on again, so that its columns keep
// their layout.
COMMAND("UpTS", 1, UpdateTocStyleCommand, DocumentCommand, Announced);
// clang-format on

} // namespace Commands

// Defined outside the Commands namespace because it belongs to Registration, and the qualified
// name requires a declaration there first. Call it once the library has loaded: the order of
// static initialisation between translation units is not fixed, so a static initialiser elsewhere
// might run before the rows have.
std::size_t Registration::CountCommandClasses()
{
    // The total is read from the registration's own variable rather than written here as a number,
    // so adding a row to the table needs no edit in this function.
    return g_registeredRows;
}
