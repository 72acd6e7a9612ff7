#include "platform/document/SpreadNode.h"

#include "platform/document/DocumentNode.h"
#include "platform/kernel/Properties.h"

CORVANE_REGISTER(SpreadNode, "@Spr"_tag);

int SpreadNode::GetFirstPageIndex() const
{
    int index = 0;
    for (Node const* node = GetPreviousSibling(); node; node = node->GetPreviousSibling()) {
        if (auto const* const spread = CachedInterfaceCast<SpreadNode>(node))
            index += spread->m_pageCount;
    }
    return index;
}

bool SpreadNode::CanBeChildOf(Node const& parent) const
{
    return CachedInterfaceCast<DocumentNode>(&parent);
}

void SpreadNode::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Box "_tag, m_box);
    out.SaveType("Pags"_tag, m_pageCount);
    Node::Save(out);
}

bool SpreadNode::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    in.LoadType("Box "_tag, m_box);
    in.LoadType("Pags"_tag, m_pageCount);
    return m_pageCount >= 1 && m_pageCount <= MaxPageCount && Node::Load(in, store, version);
}
