/*
 * Describes a document as a list of entries, one for each child with its box, page count and
 * contents, and rebuilds the document from such a list. Capture records what is there and
 * PlanFacingPages works out a new layout, both without touching the document. ApplyTo makes the
 * change, but only after Fits has compared the list with the document, which may have changed
 * since or differ from the one a loaded list came from.
 */
#include "platform/document/artboards/PageArrangement.h"

#include "platform/kernel/Properties.h"

#include <unordered_set>

namespace {

// Pages count from 0 through the whole document. Page 0 gives spread 0, pages 1 and 2 give spread
// 1, pages 3 and 4 give spread 2.
std::size_t GetFacingSpreadIndex(int page)
{
    return static_cast<std::size_t>(page + 1) / 2;
}

// Page 0 is even too but stands alone, so it has to be left out.
bool IsSecondOnFacingSpread(int page)
{
    return page > 0 && page % 2 == 0;
}

Kernel::Counted<SpreadNode> MakeSpreadLike(SpreadNode const& model)
{
    auto spread = Kernel::MakeCounted<SpreadNode>();
    // The new spread has a slice page only where the model has one, and it is a fresh one without
    // the model's filename or export settings.
    if (model.GetSlicePage())
        spread->SetSlicePage(Kernel::MakeCounted<SlicePage>());
    return spread;
}

} // namespace

PageArrangement PageArrangement::Capture(DocumentController const& controller)
{
    PageArrangement arrangement;
    arrangement.m_currentSpread = controller.GetCurrentSpread();
    for (auto const& node : controller.GetDocument()->GetChildren()) {
        auto& entry = arrangement.m_entries.emplace_back(Entry{node});
        if (auto const spread = CachedInterfaceCast<SpreadNode>(node)) {
            entry.box = spread->GetBaseBox();
            entry.pageCount = spread->GetPageCount();
            for (auto const& child : spread->GetChildren())
                entry.contents.emplace_back(child, child->GetTransform());
        }
    }
    return arrangement;
}

PageArrangement PageArrangement::PlanFacingPages(DocumentController const& controller)
{
    PageArrangement plan;
    auto const spreads = controller.GetDocument()->GetSpreads();
    // Has to be complete before any contents are added: AddContents finds its entry by page number
    // and places a second page by the final width of the box.
    plan.AddFacingSpreads(spreads);

    int firstPage = 0;
    for (auto const& spread : spreads) {
        plan.AddContents(*spread, firstPage);
        // The plan's current spread is the one that receives the first page of the present one. If
        // that is page 3, it is entry 2.
        if (spread == controller.GetCurrentSpread())
            plan.m_currentSpread =
                CachedInterfaceCast<SpreadNode>(plan.m_entries[GetFacingSpreadIndex(firstPage)].node);
        firstPage += spread->GetPageCount();
    }
    // These come last because the look-ups above take an entry's index for the index of its facing
    // spread.
    for (auto const& node : controller.GetDocument()->GetChildren()) {
        if (!CachedInterfaceCast<SpreadNode>(node))
            plan.m_entries.push_back({node});
    }
    return plan;
}

// Two spreads of three pages and one page make three entries: page 0, pages 1 and 2, and page 3.
// The first two reuse the spreads and the third needs a new one. Four spreads of one page also
// make three entries, and the fourth spread is then in none.
void PageArrangement::AddFacingSpreads(std::vector<Kernel::Counted<SpreadNode>> const& spreads)
{
    int page = 0;
    for (auto const& spread : spreads) {
        auto const origin = spread->GetBaseBox();
        double const width = origin.Width() / spread->GetPageCount();
        for (int i = 0; i < spread->GetPageCount(); ++i, ++page) {
            if (IsSecondOnFacingSpread(page)) {
                // Facing pages are of one size, so the smaller one grows.
                auto& box = m_entries.back().box;
                // The box is still one page wide here. A page 100 wide followed by one 120 wide
                // gives a spread 240 wide.
                box.right = box.left + 2 * std::max(box.Width(), width);
                box.bottom = box.top + std::max(box.Height(), origin.Height());
                m_entries.back().pageCount = 2;
            } else {
                auto const index = m_entries.size();
                // The box comes from the spread that the page is on now, not from the spread that
                // is reused for it.
                m_entries.push_back(
                    {index < spreads.size() ? spreads[index] : MakeSpreadLike(*spread), spread->GetPageBox(0)});
            }
        }
    }
}

// Each child goes with the page that its box is assigned to and keeps its offset from that page's
// top left corner, even where the page has grown.
void PageArrangement::AddContents(SpreadNode const& spread, int firstPage)
{
    for (auto const& child : spread.GetChildren()) {
        int const index = spread.GetPageIndexOfBox(child->GetLocalBaseBox());
        auto const from = spread.GetPageBox(index);
        auto& to = m_entries[GetFacingSpreadIndex(firstPage + index)];
        // A second page starts halfway across: in a box from 0 to 200 its left edge is at 100.
        double const left = to.box.left + (IsSecondOnFacingSpread(firstPage + index) ? to.box.Width() / 2 : 0);
        auto const move = Geometry::Transform::Translation(left - from.left, to.box.top - from.top);
        to.contents.emplace_back(child, move * child->GetTransform());
    }
}

/// A stored arrangement may name anything. It must name spreads of the document or new ones, each once, and among
/// their contents exactly the children that the document's spreads have now, so that nothing is lost or pulled in.
bool PageArrangement::Fits(DocumentNode const& document) const
{
    std::unordered_set<Node const*> spreads;
    std::unordered_set<Node const*> contents;
    for (auto const& entry : m_entries) {
        auto const* const spread = CachedInterfaceCast<SpreadNode const>(entry.node.Get());
        // A spread without a parent is a new one or one that is detached at present. The insertion
        // fails for a spread that an earlier entry has named.
        if (!spread || (spread->GetParent() && spread->GetParent() != &document) || !spreads.insert(spread).second ||
            !Kernel::IsFinite(entry.box) || SpreadNode::DescribeOversize(entry.box) || entry.pageCount < 1 ||
            entry.pageCount > SpreadNode::MaxPageCount)
            return false;
        for (auto const& [child, transform] : entry.contents) {
            if (!child || !Kernel::IsFinite(transform) || !contents.insert(child.Get()).second)
                return false;
        }
    }
    // Every present child has to be among the contents, which hold no child twice. Equal counts
    // then mean that the two sets are the same: three children present against four listed would
    // show a foreign one.
    std::size_t present = 0;
    for (auto const& spread : document.GetChildren()) {
        for (Node const* child = spread->GetFirstChild(); child; child = child->GetNextSibling(), ++present) {
            if (!contents.contains(child))
                return false;
        }
    }
    return present == contents.size() && spreads.contains(m_currentSpread.Get());
}

void PageArrangement::ApplyTo(DocumentController& controller) const
{
    if (!m_currentSpread || !Fits(*controller.GetDocument())) // never captured, or stored by someone else
        return;
    auto const append = [](Node& parent, Kernel::Counted<Node> const& child) {
        child->RemoveFromParent();
        parent.AddChildBack(NodeChildListType::Main, child);
    };
    // All are detached first, so that the document ends up with just the entries, in their order.
    // Children of a spread that no entry names are not lost, since Fits has found each of them in
    // some entry's contents.
    for (auto const& node : controller.GetDocument()->GetChildren())
        node->RemoveFromParent();
    for (auto const& entry : m_entries) {
        append(*controller.GetDocument(), entry.node);
        if (auto const spread = CachedInterfaceCast<SpreadNode>(entry.node))
            spread->SetPages(entry.box, entry.pageCount);
        for (auto const& [child, transform] : entry.contents) {
            append(*entry.node, child);
            child->SetTransform(transform);
        }
    }
    // Comes last, when the spread is back in the document.
    controller.SetCurrentSpread(m_currentSpread);
}

void PageArrangement::Save(Kernel::OutSerialiser& out) const
{
    SaveClassArrayProperty(out, "Ents"_tag, m_entries);
    SaveObjectProperty(out, "Curr"_tag, m_currentSpread);
}

bool PageArrangement::Load(Kernel::InSerialiser const& in)
{
    LoadClassArrayProperty(in, "Ents"_tag, m_entries);
    LoadObjectProperty(in, "Curr"_tag, m_currentSpread);
    // An arrangement without a current spread loads, but ApplyTo does nothing with it. The checks
    // that need a document are left to Fits.
    return !m_currentSpread || std::ranges::any_of(m_entries, [&](Entry const& entry) {
        return entry.node.Get() == m_currentSpread.Get();
    });
}

void PageArrangement::Entry::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "Node"_tag, node);
    out.SaveType("Box "_tag, box);
    out.SaveType("Pags"_tag, pageCount);
    SaveMapProperty(out, "Cont"_tag, contents);
}

bool PageArrangement::Entry::Load(Kernel::InSerialiser const& in)
{
    LoadObjectProperty(in, "Node"_tag, node);
    in.LoadType("Box "_tag, box);
    in.LoadType("Pags"_tag, pageCount);
    LoadMapProperty(in, "Cont"_tag, contents);
    auto const isSpread = [](auto const& content) { return CachedInterfaceCast<SpreadNode>(content.first) != nullptr; };
    // Contents are the children of a spread, so a spread among them would end up nested in
    // another.
    return node && std::ranges::none_of(contents, isSpread);
}
