#include "platform/document/DocumentStructure.h"

#include "platform/document/ArtboardNode.h"
#include "platform/document/CompoundCurveNode.h"
#include "platform/document/CurvesNode.h"
#include "platform/document/SpreadNode.h"
#include "platform/document/TextNode.h"
#include "platform/document/datamerge/DataMergeSource.h"
#include "platform/kernel/Cast.h"
#include "platform/kernel/Exception.h"
#include "platform/story/Index.h"
#include "platform/story/PieceMemory.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

/// The base boxes of many nodes in time linear in their number: a box made from the children's would otherwise be made
/// again for every ancestor, and recursion would go as deep as the tree.
class BaseBoxes
{
public:
    Kernel::RectT<double> Get(Node const& node)
    {
        // Most nodes have a box of their own, which costs less to ask for again than to keep.
        if (node.HasOwnBaseBox())
            return node.GetBaseBox();
        std::vector<std::pair<Node const*, bool>> pending{{&node, false}};
        while (!pending.empty()) {
            auto const [next, childrenDone] = pending.back();
            if (next->HasOwnBaseBox() || m_boxes.contains(next)) {
                pending.pop_back();
            } else if (!childrenDone) {
                // Links that form a cycle give no box.
                if (!m_started.insert(next).second)
                    return m_boxes.emplace(&node, NoBox).first->second;
                pending.back().second = true;
                for (Node const* child = next->GetLastChild(); child; child = child->GetPreviousSibling())
                    pending.emplace_back(child, false);
            } else {
                // As Node::GetBaseBox unites them.
                auto box = Kernel::EmptyBox;
                for (Node const* child = next->GetFirstChild(); child; child = child->GetNextSibling())
                    box = Kernel::UniteBoxes(box, child->GetTransform().ApplyToBox(GetKnown(*child)));
                m_boxes.emplace(next, box);
                pending.pop_back();
            }
        }
        return m_boxes.at(&node);
    }

private:
    Kernel::RectT<double> GetKnown(Node const& node) const
    {
        return node.HasOwnBaseBox() ? node.GetBaseBox() : m_boxes.at(&node);
    }

    static constexpr Kernel::RectT<double> NoBox{0, 0, std::numeric_limits<double>::infinity(), 0};

    std::unordered_map<Node const*, Kernel::RectT<double>> m_boxes;
    std::unordered_set<Node const*> m_started;
};

std::optional<std::string> CheckGeometry(Node const& node, BaseBoxes& boxes)
{
    if (!Kernel::IsFinite(node.GetTransform()) || !Kernel::IsFinite(node.GetFrameTextScale()))
        return "A transform is not finite";
    if (auto const* const mutableCurves = CachedInterfaceCast<MutableCurvesInterface const>(&node)) {
        if (auto const curves = mutableCurves->GetCurves(); curves && !curves->IsFinite())
            return "An outline is not finite";
    }
    // A compound outline is made from its members, which are checked themselves; making it costs a subdivision.
    if (!CachedInterfaceCast<CompoundCurveNode const>(&node) && !Kernel::IsFinite(boxes.Get(node)))
        return "A box is not finite";
    if (auto const kept = node.GetKeptBaseBox(); kept && *kept != boxes.Get(node))
        return "A node keeps another base box than its children give";
    return std::nullopt;
}

/// Walks without recursing, and takes a child only once its links have been found sound.
class StructureWalk
{
public:
    explicit StructureWalk(bool everythingKept) : m_everythingKept(everythingKept) {}

    std::optional<std::string> Visit(Node const& top)
    {
        std::vector<Node const*> pending{&top};
        while (!pending.empty()) {
            Node const& node = *pending.back();
            pending.pop_back();
            if (!m_seen.insert(&node).second)
                return "A node is reached twice";
            if (CachedInterfaceCast<SpreadNode const>(&node) &&
                !CachedInterfaceCast<DocumentNode const>(node.GetParent()))
                return "A spread stands outside the document";
            if (auto fault = CheckLinks(node))
                return fault;
            if (auto fault = CheckGeometry(node, m_boxes))
                return fault;
            if (auto fault = CheckRegistered(node))
                return fault;
            if (auto fault = m_everythingKept ? CheckKept(node) : std::nullopt)
                return fault;
            if (node.GetKeptSpreadVisibleBox())
                m_keptVisible.push_back(&node);
            for (auto list = AllChildLists.rbegin(); list != AllChildLists.rend(); ++list) {
                for (Node const* child = node.GetLastChild(*list); child; child = child->GetPreviousSibling())
                    pending.push_back(child);
            }
        }
        return CheckKeptVisibleBoxes(top);
    }

    std::unordered_set<Node const*> const& GetSeen() const { return m_seen; }

    /// The nodes of each registered kind met so far, in document order.
    std::array<std::vector<Node*>, AllRegisteredKinds.size()> registered;

private:
    std::optional<std::string> CheckRegistered(Node const& node)
    {
        // Every opened document goes through this. A child whose subtree holds no member costs the test of a byte
        // beside the links that the walk reads anyway: its counts lie elsewhere, and its bits say that they are 0.
        std::array<std::size_t, AllRegisteredKinds.size()> members{};
        std::uint8_t kinds = 0;
        for (auto const list : AllChildLists) {
            for (Node const* child = node.GetFirstChild(list); child; child = child->GetNextSibling()) {
                auto const below = child->GetKindsRegisteredBelow();
                if (below == 0)
                    continue;
                kinds |= below;
                for (auto const kind : AllRegisteredKinds)
                    members[static_cast<std::size_t>(kind)] += child->CountRegistered(kind);
            }
        }
        for (auto const kind : AllRegisteredKinds) {
            if (node.BelongsTo(kind)) {
                auto const index = static_cast<std::size_t>(kind);
                ++members[index];
                kinds |= static_cast<std::uint8_t>(1U << index);
                registered[index].push_back(const_cast<Node*>(&node));
            }
        }
        for (auto const kind : AllRegisteredKinds) {
            if (members[static_cast<std::size_t>(kind)] != node.CountRegistered(kind))
                return "A node counts other registered nodes below it than it holds";
        }
        if (kinds != node.GetKindsRegisteredBelow())
            return "A node's kinds of registered nodes below it differ from its counts";
        return std::nullopt;
    }

    /// What text and spreads keep, against a fresh count.
    std::optional<std::string> CheckKept(Node const& node)
    {
        if (auto const* const text = CachedInterfaceCast<TextNode const>(&node)) {
            // The frames of a story share its flow, which is checked once.
            if (auto const& flow = text->GetTextFlow(); m_flows.insert(flow.Get()).second) {
                if (auto fault = flow->FindKeptFault(m_stories))
                    return fault;
            }
        }
        if (auto const* const spread = CachedInterfaceCast<SpreadNode const>(&node)) {
            // The page tells its holder when its mark changes, and so keeps the spread's place among those to set up.
            if (auto const& page = spread->GetSlicePage(); page && page->GetHolder() != spread)
                return "A spread's slice page names another spread as its holder";
            if (auto const* const index = spread->GetKeptArtboardIndex()) {
                std::size_t artboards = 0;
                for (Node const* child = spread->GetFirstChild(); child; child = child->GetNextSibling()) {
                    if (!CachedInterfaceCast<ArtboardInterface const>(child))
                        continue;
                    ++artboards;
                    if (index->Find(child) != child->GetSpreadBaseBox())
                        return "The index of a spread's artboards keeps another box than an artboard has";
                }
                if (index->GetSize() != artboards)
                    return "The index of a spread's artboards holds other artboards than the spread";
                if (auto fault = index->FindFault())
                    return fault;
            }
        }
        return std::nullopt;
    }

    /// One walk that keeps nothing, only where some node keeps a visible box: an opened document keeps none.
    std::optional<std::string> CheckKeptVisibleBoxes(Node const& top)
    {
        if (m_keptVisible.empty())
            return std::nullopt;
        auto const walked = top.MeasureSpreadVisibleBoxes();
        for (Node const* node : std::exchange(m_keptVisible, {})) {
            // A clip child is not drawn with the others, and is measured alone.
            auto const found = walked.find(node);
            auto const fresh = found != walked.end() ? found->second : node->MeasureSpreadVisibleBoxes().at(node);
            if (*node->GetKeptSpreadVisibleBox() != fresh)
                return "A node keeps another visible box than its descendants give";
        }
        return std::nullopt;
    }

    static std::optional<std::string> CheckLinks(Node const& node)
    {
        for (auto const list : AllChildLists) {
            Node const* previous = nullptr;
            std::size_t count = 0;
            for (Node const* child = node.GetFirstChild(list); child; child = child->GetNextSibling()) {
                if (child->GetParent() != &node || child->GetChildListType() != list ||
                    child->GetPreviousSibling() != previous || count > node.CountChildren(list))
                    return "A child's links do not lead back to its parent and neighbours";
                if (auto const kept = child->GetKeptIndexInList(); kept && *kept != count)
                    return "A child keeps another index than its place in its list";
                previous = child;
                ++count;
            }
            if (node.GetLastChild(list) != previous || node.CountChildren(list) != count)
                return "A list of children does not end where it is counted to";
        }
        return std::nullopt;
    }

    bool m_everythingKept;
    std::unordered_set<Node const*> m_seen;
    std::unordered_set<TextFlow const*> m_flows;
    TextFlow::CheckedStories m_stories;
    BaseBoxes m_boxes;
    std::vector<Node const*> m_keptVisible;
};

} // namespace

std::optional<std::string> FindStructuralFault(DocumentNode const& document, StructureCheck check)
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
    StructureWalk walk(check == StructureCheck::EverythingKept);
    if (auto fault = walk.Visit(document))
        return fault;
    for (auto const kind : AllRegisteredKinds) {
        if (document.ListRegistered(kind) != walk.registered[static_cast<std::size_t>(kind)])
            return "The registry of nodes differs from the tree";
    }
    // The document's answers of which nodes are symbols come from a set that it keeps.
    if (check == StructureCheck::EverythingKept &&
        std::ranges::any_of(walk.GetSeen(), [&](Node const* node) { return document.IsSymbol(node); }))
        return "The document takes a node of its tree for a symbol";
    for (auto const& symbol : document.GetSymbols()) {
        if (!symbol || symbol->GetParent())
            return "A symbol is empty or stands in the tree";
        if (check == StructureCheck::EverythingKept && !document.IsSymbol(symbol.Get()))
            return "The document does not take one of its symbols for one";
        if (CachedInterfaceCast<SpreadNode const>(symbol.Get()) ||
            CachedInterfaceCast<DocumentNode const>(symbol.Get()))
            return "A symbol is a spread or a document";
        if (auto fault = walk.Visit(*symbol))
            return fault;
    }
    if (auto fault = check == StructureCheck::EverythingKept ? document.FindKeptKeysFault() : std::nullopt)
        return fault;
    if (auto fault = check == StructureCheck::EverythingKept ? document.FindSourcePlacesFault() : std::nullopt)
        return fault;
    for (auto const& source : document.GetDataMergeSettings()) {
        if (auto fault = source ? source->FindKeptRecordsFault() : std::nullopt)
            return fault;
        if (auto fault = source ? source->FindPartLinksFault() : std::nullopt)
            return fault;
    }
    // Shared by every story of the process, and as cheap to walk as the slabs that it holds.
    if (check == StructureCheck::EverythingKept && !Story::PieceMemory::KeepsTrueCounts())
        return "The memory of the stories' glyphs counts other blocks in use or free than its slabs hold";
    return document.GetIndex().FindFault();
}

void CheckDocumentStructure(DocumentNode const& document)
{
    if (auto const fault = FindStructuralFault(document, StructureCheck::Tree))
        throw Kernel::LoadException("The document is damaged: " + *fault);
}

void CheckLoadedGeometry(Kernel::ObjectList const& objects)
{
    BaseBoxes boxes;
    for (auto const& object : objects) {
        if (auto const node = CachedInterfaceCast<Node const>(object.Get())) {
            if (auto const fault = CheckGeometry(*node, boxes))
                throw Kernel::LoadException("The stream is damaged: " + *fault);
        }
    }
}
