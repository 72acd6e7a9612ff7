#include "platform/document/DocumentNode.h"

#include "platform/document/DataMergeSource.h"
#include "platform/document/SpreadNode.h"
#include "platform/kernel/Properties.h"

CORVANE_REGISTER(DocumentNode, "@Doc"_tag);

std::vector<Kernel::Counted<SpreadNode>> DocumentNode::GetSpreads() const
{
    std::vector<Kernel::Counted<SpreadNode>> spreads;
    for (Node* child = GetFirstChild(); child; child = child->GetNextSibling()) {
        if (auto* const spread = CachedInterfaceCast<SpreadNode>(child))
            spreads.emplace_back(spread);
    }
    return spreads;
}

int DocumentNode::GetPageCount() const
{
    int count = 0;
    for (auto const& spread : GetSpreads())
        count += spread->GetPageCount();
    return count;
}

void DocumentNode::Save(Kernel::OutSerialiser& out) const
{
    SaveClassProperty(out, "Rstr"_tag, m_rasterState);
    SaveObjectArrayProperty(out, "Mrge"_tag, m_dataMergeSources);
    SaveObjectArrayProperty(out, "Syms"_tag, m_symbols);
    SaveSettings(out);
    SaveText(out);
    SaveExportSettings(out);
    Node::Save(out);
}

bool DocumentNode::CanHaveChild(Node const& child, NodeChildListType list) const
{
    return list == NodeChildListType::Main && CachedInterfaceCast<SpreadNode const>(&child);
}

bool DocumentNode::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    LoadClassProperty(in, "Rstr"_tag, m_rasterState);
    LoadObjectArrayProperty(in, "Mrge"_tag, m_dataMergeSources);
    LoadObjectArrayProperty(in, "Syms"_tag, m_symbols);
    m_symbolsRevision.Advance(this);
    if (!AreDistinctObjects(m_dataMergeSources) || !AreDistinctObjects(m_symbols) || !LoadText(in))
        return false;
    LoadSettings(in);
    LoadExportSettings(in);
    return Node::Load(in, store, version);
}

bool DocumentNode::IsSymbol(Node const* node) const
{
    // Made again after a change of the list rather than kept in step with it, so that a change stays one note.
    if (m_symbolCache.revision != m_symbolsRevision.Get()) {
        m_symbolCache.symbols.clear();
        m_symbolCache.symbols.insert(m_symbols.begin(), m_symbols.end());
        m_symbolCache.revision = m_symbolsRevision.Get();
    }
    return m_symbolCache.symbols.contains(node);
}
