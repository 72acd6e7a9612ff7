#include "platform/document/SpreadNode.h"

#include "platform/document/ArtboardNode.h"
#include "platform/document/DocumentNode.h"
#include "platform/kernel/Properties.h"
#include "platform/raster/DynamicBase.h"

CORVANE_REGISTER(SpreadNode, "@Spr"_tag);

std::optional<Kernel::String> SpreadNode::DescribeOversize(Kernel::RectT<double> const& box)
{
    // Whole pixels, as flattening counts them; far beyond the limit the count need not be exact.
    auto const pixels = [](double side) {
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
    if (auto const oversize = DescribeOversize(box))
        throw Kernel::Exception(*oversize);
    Kernel::Rollback::Keep(this, m_box);
    Kernel::Rollback::Keep(this, m_pageCount);
    m_box = box;
    m_pageCount = std::clamp(pageCount, 1, MaxPageCount);
}

int SpreadNode::GetFirstPageIndex() const
{
    int index = 0;
    for (Node const* node = GetPreviousSibling(); node; node = node->GetPreviousSibling()) {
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
    double const centre = box.left / 2 + box.right / 2;
    int index = 0;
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

ArtboardIndex const& SpreadNode::GetArtboardIndex() const
{
    auto const placement = GetBaseToSpreadTransform();
    if (m_artboards.built && m_artboards.placement == placement)
        return m_artboards.index;
    NoteIndexChange();
    m_artboards.built = false;
    m_artboards.index.Clear();
    for (Node const* child = GetFirstChild(); child; child = child->GetNextSibling()) {
        if (CachedInterfaceCast<ArtboardInterface>(child))
            m_artboards.index.Set(child, child->GetSpreadBaseBox());
    }
    m_artboards.placement = placement;
    m_artboards.built = true;
    return m_artboards.index;
}

void SpreadNode::RefileArtboard(Node const& artboard)
{
    if (!m_artboards.built || artboard.GetParent() != this || artboard.GetChildListType() != NodeChildListType::Main)
        return;
    NoteIndexChange();
    try {
        m_artboards.index.Set(&artboard, artboard.GetSpreadBaseBox());
    } catch (...) {
        m_artboards.built = false;
        throw;
    }
}

void SpreadNode::NoteIndexChange() const
{
    Kernel::Rollback::Note(this, [this]() noexcept { m_artboards.built = false; });
}

Kernel::Counted<Node> SpreadNode::CloneWithoutChildren() const
{
    auto const copy = Kernel::MakeCounted<SpreadNode>(*this);
    if (m_slicePage)
        copy->m_slicePage = Kernel::MakeCounted<SlicePage>(*m_slicePage);
    return copy;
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
    LoadObjectProperty(in, "Slce"_tag, m_slicePage);
    return !in.IsExisting(m_slicePage) && m_pageCount >= 1 && m_pageCount <= MaxPageCount &&
           Node::Load(in, store, version);
}
