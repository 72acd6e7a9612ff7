#pragma once

#include "platform/document/Node.h"
#include "platform/story/Glyph.h"
#include "platform/story/PinInterface.h"

/// Marks the place in a story of a node in the Pinned list of one of its frames. The frame owns the node.
class CORVANE_API PinGlyph : public Story::Glyph, public Story::PinInterface
{
    CORVANE_SERIALISABLE(PinGlyph)

    explicit PinGlyph(Kernel::Counted<Node> const& node = {}) : m_node(node) {}

    Kernel::Counted<Kernel::Serialisable> GetPinnedObject() const override;
    Kernel::Counted<Glyph> Clone() const override { return Kernel::MakeCounted<PinGlyph>(m_node.Lock()); }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    Kernel::Weak<Node> m_node;
};
