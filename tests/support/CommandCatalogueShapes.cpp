/*
 * Gives the entries for the commands on shapes, groups, symbols and bitmaps. Most makers first
 * select suitable nodes and then return the arguments, and several pass the command's own
 * CanApplyTo as a condition, so that the selection is one the command accepts.
 */
#include "commands/shapes/DeleteSymbolCommand.h"
#include "commands/shapes/DivideShapesCommand.h"
#include "commands/shapes/EditWrapShapeCommand.h"
#include "commands/shapes/FillHolesCommand.h"
#include "commands/shapes/ReplaceBitmapCommand.h"
#include "commands/shapes/SetMarkAsDecorationCommand.h"
#include "commands/shapes/SetMetadataTagCommand.h"
#include "commands/shapes/UngroupAllNodesCommand.h"
#include "commands/shapes/UngroupNodesCommand.h"
#include "platform/document/GroupNode.h"
#include "platform/document/RasterNode.h"
#include "tests/support/CommandCatalogueFamilies.h"
#include "tests/support/MixedDocument.h"

namespace Testing {

Makers ShapeMakers()
{
    using namespace Commands;
    return {
        Maker<DeleteSymbolCommand>([](Chooser& c) { return std::tuple{c.OneOf(c.GetDocument().GetSymbols())}; }),
        Maker<DivideShapesCommand>([](Chooser& c) {
            c.Select<CurvesNode>(DivideShapesCommand::CanApplyTo);
            return std::tuple{c.Flag()};
        }),
        Maker<EditWrapShapeCommand>([](Chooser& c) {
            // The condition admits selections of exactly one node.
            c.Select([](auto const& selection) { return selection->size() == 1; });
            return std::tuple{};
        }),
        Maker<FillHolesCommand>([](Chooser& c) {
            // Drawn once and kept, because the condition and the constructor must agree on it. A
            // selection that suits one value need not suit the other.
            bool const lines = c.Flag();
            c.Select([=](auto const& selection) { return FillHolesCommand::CanApplyTo(selection, lines); });
            return std::tuple{lines};
        }),
        Maker<ReplaceBitmapCommand>([](Chooser& c) {
            // Relies on the selection holding at least one raster node, whose bitmap sets the
            // format and height of the replacement.
            auto const old = c.Select<RasterNode>()->GetFirstOfType<RasterNode>()->GetBitmap();
            // One time in four the width is 5, so that a layer 8 pixels wide, for example, is
            // offered a bitmap of another size.
            int const width = c.OneIn(4) ? 5 : old->GetWidth();
            return std::tuple{MakeSampleBitmap(old->GetFormat(), width, old->GetHeight(), c.Between(0, 5))};
        }),
        Maker<SetMarkAsDecorationCommand>([](Chooser& c) {
            return std::tuple{c.Flag(), c.Select()};
        }),
        Maker<SetMetadataTagCommand>([](Chooser& c) {
            c.Select();
            // With just two keys, later steps often meet a tag that an earlier one has set.
            auto const key = c.OneOf<char const*>({"alt", "title"});
            // The empty-value setting is no constructor argument, so the command is completed here
            // and returned whole.
            auto const command = MakeCounted<SetMetadataTagCommand>(key, c.Name());
            command->SetAllowEmptyValue(c.Flag());
            return command;
        }),
        Maker<UngroupAllNodesCommand>([](Chooser& c) {
            c.Select<LogicalNode>(UngroupAllNodesCommand::CanApplyTo);
            return std::tuple{};
        }),
        Maker<UngroupNodesCommand>([](Chooser& c) {
            c.Select<LogicalNode>(UngroupNodesCommand::CanApplyTo);
            return std::tuple{c.Flag()};
        }),
    };
}

} // namespace Testing
