/*
 * Ties a glyph to a node through a weak reference, which does not keep the node alive, and reports
 * the node only while it has a parent.
 */
#include "platform/document/text/PinGlyph.h"

#include "platform/kernel/Properties.h"

CORVANE_REGISTER(PinGlyph, "@PnG"_tag);

Kernel::Counted<Kernel::Serialisable> PinGlyph::GetPinnedObject() const
{
    auto const node = m_node.Lock();
    return node && node->GetParent() ? node : nullptr;
}

void PinGlyph::Save(Kernel::OutSerialiser& out) const
{
    SaveWeakProperty(out, "Node"_tag, m_node);
}

bool PinGlyph::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    LoadWeakProperty(in, "Node"_tag, m_node);
    return true;
}
