#pragma once

#include "commands/shapes/FillHolesCurveRecord.h"
#include "platform/document/CurvesNode.h"
#include "platform/document/selection/Selection.h"

namespace Commands {

/// The visible shapes in the selection and its groups that the mode applies to, each once. Never text or artboards.
std::vector<Kernel::Counted<CurvesNode>> FindShapesToFill(Selection const& selection, bool removeInternalLines);

/// Works out the shape's new outline and changes nothing. No record after an abort, or when no area is enclosed.
std::optional<FillHolesCurveRecord> MakeFillHolesRecord(CurvesNode& shape, bool removeInternalLines, bool const* abort);

} // namespace Commands
