#include "platform/document/DocumentStructure.h"

#include "platform/document/CompoundCurveNode.h"
#include "platform/document/CurvesNode.h"
#include "platform/document/SpreadNode.h"
#include "platform/kernel/Cast.h"
#include "platform/kernel/Exception.h"

#include <unordered_set>

namespace {

class StructureWalk
{
public:
    std::optional<std::string> Visit(Node const& node)
    {
        if (!m_seen.insert(&node).second)
            return "A node is reached twice";
        if (CachedInterfaceCast<SpreadNode const>(&node) && !CachedInterfaceCast<DocumentNode const>(node.GetParent()))
            return "A spread stands outside the document";
        if (auto fault = CheckGeometry(node))
            return fault;
        for (auto const list : AllChildLists) {
            Node const* previous = nullptr;
            std::size_t count = 0;
            for (Node const* child = node.GetFirstChild(list); child; child = child->GetNextSibling()) {
                if (child->GetParent() != &node || child->GetChildListType() != list ||
                    child->GetPreviousSibling() != previous)
                    return "A child's links do not lead back to its parent and neighbours";
                if (auto fault = Visit(*child))
                    return fault;
                previous = child;
                ++count;
            }
            if (node.GetLastChild(list) != previous || node.CountChildren(list) != count)
                return "A list of children does not end where it is counted to";
        }
        return std::nullopt;
    }

    std::size_t CountSeen() const { return m_seen.size(); }

private:
    static std::optional<std::string> CheckGeometry(Node const& node)
    {
        if (!Kernel::IsFinite(node.GetTransform()) || !Kernel::IsFinite(node.GetFrameTextScale()))
            return "A transform is not finite";
        if (auto const* const mutableCurves = CachedInterfaceCast<MutableCurvesInterface const>(&node)) {
            if (auto const curves = mutableCurves->GetCurves(); curves && !curves->IsFinite())
                return "An outline is not finite";
        }
        // A compound outline is made from its members, which are checked themselves; making it costs a subdivision.
        if (!CachedInterfaceCast<CompoundCurveNode const>(&node) && !Kernel::IsFinite(node.GetBaseBox()))
            return "A box is not finite";
        return std::nullopt;
    }

    std::unordered_set<Node const*> m_seen;
};

} // namespace

std::optional<std::string> FindStructuralFault(DocumentNode const& document)
{
    if (document.GetParent())
        return "The document has a parent";
    if (!document.HasChildren())
        return "The document has no spread";
    for (auto const list : AllChildLists) {
        for (Node const* child = document.GetFirstChild(list); child; child = child->GetNextSibling()) {
            if (list != NodeChildListType::Main || !CachedInterfaceCast<SpreadNode const>(child))
                return "The document holds something other than spreads";
        }
    }
    StructureWalk walk;
    if (auto fault = walk.Visit(document))
        return fault;
    for (auto const& symbol : document.GetSymbols()) {
        if (!symbol || symbol->GetParent())
            return "A symbol is empty or stands in the tree";
        if (CachedInterfaceCast<SpreadNode const>(symbol.Get()) ||
            CachedInterfaceCast<DocumentNode const>(symbol.Get()))
            return "A symbol is a spread or a document";
        if (auto fault = walk.Visit(*symbol))
            return fault;
    }
    return std::nullopt;
}

void CheckDocumentStructure(DocumentNode const& document)
{
    if (auto const fault = FindStructuralFault(document))
        throw Kernel::LoadException("The document is damaged: " + *fault);
}
