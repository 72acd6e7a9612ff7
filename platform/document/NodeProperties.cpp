/*
 * Decides whether a node fits the kind that a stored field asks for, by testing which interfaces
 * it has; the loading templates turn a refusal into an empty handle.
 */
#include "platform/document/NodeProperties.h"

#include "platform/document/CurvesNode.h"
#include "platform/document/DocumentNode.h"
#include "platform/document/GroupNode.h"
#include "platform/document/SelectionRasterNode.h"
#include "platform/document/SpreadNode.h"

bool IsNodeOfKind(Node const& node, NodeKind kind)
{
    bool const isSpread = CachedInterfaceCast<SpreadNode const>(&node);
    bool const isContent = !isSpread && !CachedInterfaceCast<DocumentNode const>(&node) &&
                           !CachedInterfaceCast<SelectionRasterNode const>(&node);
    switch (kind) {
    case NodeKind::Any:
        return true;
    case NodeKind::Content:
        return isContent;
    case NodeKind::Holder:
        return isContent || isSpread;
    case NodeKind::Spread:
        return isSpread;
    case NodeKind::Group:
        // The content test comes first, so a spread or document is refused even if it has this
        // interface.
        return isContent && CachedInterfaceCast<LogicalNode const>(&node);
    case NodeKind::Shape:
        return isContent && CachedInterfaceCast<ConstCurvesInterface const>(&node);
    }
    // Reached by a value outside the enum, such as 6, which fits no node.
    return false;
}
