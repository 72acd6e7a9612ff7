/*
 * Holds a spread's box, page count and slice page, and an index of artboard boxes that is built on
 * demand. RefileArtboard only queues a moved child; the next request files the queue through
 * RefileMoved, and GetArtboardIndex rebuilds everything if the index is unbuilt or the spread
 * itself has moved. The spread and its slice page refer to each other, and SetSlicePage keeps both
 * ends in step. Changes are recorded with Rollback before they are made, so that a step can be
 * taken back.
 */
#include "platform/document/SpreadNode.h"

#include "platform/document/ArtboardNode.h"
#include "platform/document/DocumentNode.h"
#include "platform/kernel/Properties.h"
#include "platform/raster/DynamicBase.h"

#include <atomic>

CORVANE_REGISTER(SpreadNode, "@Spr"_tag);

SpreadNode::SpreadNode(SpreadNode const& other)
    : Kernel::Countable(), Node(other), m_box(other.m_box), m_pageCount(other.m_pageCount)
{
    // Goes through SetSlicePage so that the copied page names this spread as its holder.
    if (other.m_slicePage)
        SetSlicePage(Kernel::MakeCounted<SlicePage>(*other.m_slicePage));
}

SpreadNode::~SpreadNode()
{
    // Not noted: a step taken back cannot bring the spread back, so the page must not name it again either.
    if (m_slicePage && m_slicePage->m_holder.spread == this)
        m_slicePage->m_holder.spread = nullptr;
}

bool SpreadNode::SetSlicePage(Kernel::Counted<SlicePage> page)
{
    if (page == m_slicePage)
        return true;
    if (page && page->m_holder.spread) {
        Kernel::Rollback::Refuse("A slice page is not given to a spread: another spread holds it\n");
        return false;
    }
    // Restores only the back links of the two pages; the handle in this spread is covered by the
    // Assign below. Either page may be null, when a page is first given or taken away.
    Kernel::Rollback::Note(this, [this, old = m_slicePage, page]() noexcept {
        if (page)
            page->m_holder.spread = nullptr;
        if (old)
            old->m_holder.spread = this;
    });
    if (m_slicePage)
        m_slicePage->m_holder.spread = nullptr;
    if (page)
        page->m_holder.spread = this;
    Kernel::Rollback::Assign(this, m_slicePage, std::move(page));
    // Has to follow the assignment, because BelongsTo decides this kind from m_slicePage.
    UpdateRegistration(RegisteredKind::SpreadsToSetUp);
    return true;
}

bool SpreadNode::BelongsTo(RegisteredKind kind) const
{
    if (kind == RegisteredKind::SpreadsToSetUp)
        return m_slicePage && !m_slicePage->IsExportSetUp();
    return Node::BelongsTo(kind);
}

std::optional<Kernel::String> SpreadNode::DescribeOversize(Kernel::RectT<double> const& box)
{
    // Whole pixels, as flattening counts them; far beyond the limit the count need not be exact.
    auto const pixels = [](double side) {
        // The cap comes before the cast, since converting a double beyond the integer's range is
        // undefined. Fractions are cut off, so 10.9 counts as 10, and a negative side or NaN
        // counts as 0.
        return side > 0 ? static_cast<std::int64_t>(std::min(side, double{Raster::DynamicBase::MaxDimension} * 1024))
                        : 0;
    };
    auto const width = pixels(box.Width());
    auto const height = pixels(box.Height());
    if (Raster::DynamicBase::IsWithinPixelLimit(width, height))
        return std::nullopt;
    return "A spread of " + Raster::DynamicBase::DescribePixelLimit(width, height);
}

void SpreadNode::SetPages(Kernel::RectT<double> const& box, int pageCount)
{
    // Checked before anything is changed, so a throw leaves the old box and page count in place.
    if (auto const oversize = DescribeOversize(box))
        throw Kernel::Exception(*oversize);
    Kernel::Rollback::Keep(this, m_box);
    Kernel::Rollback::Keep(this, m_pageCount);
    m_box = box;
    // A count out of range is clamped, not refused: 0 becomes 1 and 100 becomes 64. GetPageBox
    // divides by it, so it must not be 0.
    m_pageCount = std::clamp(pageCount, 1, MaxPageCount);
}

int SpreadNode::GetFirstPageIndex() const
{
    int index = 0;
    for (Node const* node = GetPreviousSibling(); node; node = node->GetPreviousSibling()) {
        // With spreads of 2, 1 and 2 pages, the third one gets 3.
        if (auto const* const spread = CachedInterfaceCast<SpreadNode>(node))
            index += spread->m_pageCount;
    }
    return index;
}

Kernel::RectT<double> SpreadNode::GetPageBox(int index) const
{
    double const width = m_box.Width() / m_pageCount;
    return {m_box.left + index * width, m_box.top, m_box.left + (index + 1) * width, m_box.bottom};
}

int SpreadNode::GetPageIndexOfBox(Kernel::RectT<double> const& box) const
{
    // Each side is halved before the sum, so that very large coordinates do not overflow.
    double const centre = box.left / 2 + box.right / 2;
    int index = 0;
    // A centre on a border goes to the page on its right: with pages 100 wide from 0, a centre of
    // 100 gives index 1. Beyond either end of the spread, the first or last page is the answer.
    while (index + 1 < m_pageCount && centre >= GetPageBox(index).right)
        ++index;
    return index;
}

std::vector<Kernel::Counted<ArtboardInterface>> SpreadNode::GetArtboards() const
{
    std::vector<Kernel::Counted<ArtboardInterface>> artboards;
    for (auto const& child : GetChildren()) {
        if (auto artboard = CachedInterfaceCast<ArtboardInterface>(child))
            artboards.push_back(std::move(artboard));
    }
    return artboards;
}

bool SpreadNode::RefileMoved() const
{
    // The boxes are filed in spread space, so a new transform of the spread makes all of them
    // stale, not just those of the moved children.
    if (!m_artboards.built || m_artboards.placement != GetBaseToSpreadTransform())
        return false;
    if (m_artboards.moved.empty())
        return true;
    NoteIndexChange();
    try {
        for (auto const* const artboard : m_artboards.moved) {
            if (artboard->GetParent() == this && artboard->GetChildListType() == NodeChildListType::Main)
                m_artboards.index.Set(artboard, artboard->GetSpreadBaseBox());
        }
    } catch (...) {
        // Part of the queue may be filed by now, so the index is given up and the next request
        // rebuilds it.
        m_artboards.built = false;
        throw;
    }
    m_artboards.ClearMoved();
    return true;
}

ArtboardIndex const* SpreadNode::GetKeptArtboardIndex() const
{
    return RefileMoved() ? &m_artboards.index : nullptr;
}

ArtboardIndex const& SpreadNode::GetArtboardIndex() const
{
    if (RefileMoved())
        return m_artboards.index;
    auto const placement = GetBaseToSpreadTransform();
    NoteIndexChange();
    // Stays unbuilt until the loop is done, so that an exception midway does not leave a partial
    // index that passes for a complete one.
    m_artboards.built = false;
    m_artboards.ClearMoved();
    m_artboards.index.Clear();
    for (Node const* child = GetFirstChild(); child; child = child->GetNextSibling()) {
        if (CachedInterfaceCast<ArtboardInterface>(child))
            m_artboards.index.Set(child, child->GetSpreadBaseBox());
    }
    m_artboards.placement = placement;
    m_artboards.built = true;
    return m_artboards.index;
}

void SpreadNode::RefileArtboard(Node const& artboard, std::uint64_t& waitingIn)
{
    if (!m_artboards.built || artboard.GetParent() != this || artboard.GetChildListType() != NodeChildListType::Main)
        return;
    // Comes before the early return, so that a further move of a child already waiting also
    // unbuilds the index when it is taken back.
    NoteIndexChange();
    if (waitingIn == m_artboards.movedRound)
        return;
    try {
        m_artboards.moved.push_back(&artboard);
    } catch (...) {
        m_artboards.built = false;
        throw;
    }
    // Marked only once the child is in the list. ClearMoved starts a new round, which voids all
    // old marks without visiting the children.
    waitingIn = m_artboards.movedRound;
}

std::uint64_t SpreadNode::ArtboardCache::StartRound()
{
    // Never 0, which a child that has not moved holds, and never one that another spread's children may hold.
    static std::atomic<std::uint64_t> rounds{0};
    return rounds.fetch_add(1, std::memory_order_relaxed) + 1;
}

void SpreadNode::NoteIndexChange() const
{
    Kernel::Rollback::Note(this, [this]() noexcept { m_artboards.built = false; });
}

Kernel::Counted<Node> SpreadNode::CloneWithoutChildren() const
{
    return Kernel::MakeCounted<SpreadNode>(*this);
}

bool SpreadNode::CanBeChildOf(Node const& parent) const
{
    return CachedInterfaceCast<DocumentNode>(&parent);
}

void SpreadNode::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Box "_tag, m_box);
    out.SaveType("Pags"_tag, m_pageCount);
    SaveObjectProperty(out, "Slce"_tag, m_slicePage);
    Node::Save(out);
}

bool SpreadNode::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    in.LoadType("Box "_tag, m_box);
    in.LoadType("Pags"_tag, m_pageCount);
    auto page = m_slicePage;
    LoadObjectProperty(in, "Slce"_tag, page);
    // A page that was in use before, or that another spread of the stream took, is not this one's to take.
    if (page != m_slicePage && (in.IsExisting(page) || (page && page->GetHolder())))
        return false;
    SetSlicePage(std::move(page));
    // Unlike SetPages, loading does not clamp the count: one outside 1 to MaxPageCount makes it
    // fail.
    return m_pageCount >= 1 && m_pageCount <= MaxPageCount && Node::Load(in, store, version);
}
