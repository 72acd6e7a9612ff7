#include "platform/document/SpreadNode.h"

#include "platform/document/ArtboardNode.h"
#include "platform/document/DocumentNode.h"
#include "platform/kernel/Properties.h"

CORVANE_REGISTER(SpreadNode, "@Spr"_tag);

void SpreadNode::SetPages(Kernel::RectT<double> const& box, int pageCount)
{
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
