/*
 * Saves colours and fills under tags and restores them, copying where a fill must not share what
 * others may change. A fill's colour and image are written only when present, so a fill with
 * neither is stored as its scaling flag alone.
 */
#include "platform/renderer/Fill.h"

#include "platform/kernel/Properties.h"
#include "platform/raster/DynamicBitmap.h"

namespace Renderer {

CORVANE_REGISTER_VALUE(FillDescriptor, "@Fil"_tag);

void Colour::Save(Kernel::OutSerialiser& out) const
{
    out.SaveTypes("RGBA"_tag, std::initializer_list<float>{red, green, blue, alpha});
}

bool Colour::Load(Kernel::InSerialiser const& in)
{
    std::vector<float> values;
    in.LoadTypes("RGBA"_tag, values);
    // The colour stays as it was unless exactly four numbers arrive.
    if (values.size() != 4)
        return false;
    *this = {values[0], values[1], values[2], values[3]};
    return true;
}

FillDescriptor::FillDescriptor(Raster::DynamicBitmap const& image) : m_image(image.Clone()) {}

Kernel::Counted<FillDescriptor> FillDescriptor::CloneWithNewScaleWithObject(bool scaleWithObject) const
{
    auto copy = Kernel::MakeCounted<FillDescriptor>(*this);
    // Only the new copy changes, before it is handed out; the image is not cloned.
    copy->m_scaleWithObject = scaleWithObject;
    return copy;
}

void FillDescriptor::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Scal"_tag, m_scaleWithObject);
    if (m_colour)
        SaveClassProperty(out, "Colr"_tag, *m_colour);
    if (m_image)
        SaveObjectProperty(out, "Imag"_tag, m_image);
}

bool FillDescriptor::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    in.LoadType("Scal"_tag, m_scaleWithObject);
    // Read into a local first, so m_colour stays empty when no colour was stored and IsFillNone
    // can still hold.
    if (Colour colour; LoadClassProperty(in, "Colr"_tag, colour))
        m_colour = colour;
    LoadObjectProperty(in, "Imag"_tag, m_image);
    if (m_image && in.IsExisting(m_image)) // effects may still write that one
        m_image = m_image->Clone();
    return true;
}

} // namespace Renderer
