/*
 * Owns the bitmap of a raster layer and keeps its handle from ever being null: construction,
 * loading and replacement go through SetBitmap, and a copy clones.
 */
#include "platform/document/RasterNode.h"

#include "platform/kernel/Properties.h"

CORVANE_REGISTER(RasterNode, "@Ras"_tag);

RasterNode::RasterNode(RasterNode const& other) : Countable(), Node(other), m_bitmap(other.m_bitmap->Clone()) {}

void RasterNode::SetBitmap(Kernel::Counted<Raster::DynamicBitmap> bitmap)
{
    // An empty handle becomes a new empty bitmap here, which is why the copy constructor and the
    // bounding box can dereference without a check.
    Kernel::Rollback::Assign(this, m_bitmap, bitmap ? std::move(bitmap) : Kernel::MakeCounted<Raster::DynamicBitmap>());
}

void RasterNode::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "Btmp"_tag, m_bitmap);
    Node::Save(out);
}

bool RasterNode::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    Kernel::Counted<Raster::DynamicBitmap> bitmap;
    LoadObjectProperty(in, "Btmp"_tag, bitmap);
    // Effects on this node must not reach a bitmap that another has in use.
    SetBitmap(bitmap && in.IsExisting(bitmap) ? bitmap->Clone() : bitmap);
    return Node::Load(in, store, version);
}
