/*
 * Stores the generations of an image node with their mask, and shows the first one through the
 * image that ImageNode keeps. Saving writes the generations and the mask ahead of the base class's
 * own data, and loading reads them back in that order.
 */
#include "platform/document/GeneratedImageNode.h"

#include "platform/kernel/Properties.h"
#include "platform/raster/BitmapConversion.h"

CORVANE_REGISTER(GeneratedImageNode, "@GIm"_tag);

namespace {

void LoadBitmap(Kernel::InSerialiser const& in, Kernel::IDTag tag, GenerativeInterface::Bitmap& bitmap)
{
    LoadObjectProperty(in, tag, bitmap);
    if (bitmap && in.IsExisting(bitmap)) // it may be a layer's, which effects write
        bitmap = bitmap->Clone();
}

} // namespace

void GenerativeInterface::Generation::ConvertFormatOrProfile(Raster::Format format,
                                                             Raster::ICCManager::ICCProfileSet const& profiles)
{
    // Needs an image. The old profile describes the pixels being converted, so it is replaced only
    // afterwards.
    m_image = Raster::ConvertFormatOrProfile(*m_image, m_profile, format, profiles);
    m_profile = profiles.rgb;
}

void GenerativeInterface::Generation::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Text"_tag, m_text);
    SaveObjectProperty(out, "Imag"_tag, m_image);
    SaveClassProperty(out, "Prof"_tag, m_profile);
}

bool GenerativeInterface::Generation::Load(Kernel::InSerialiser const& in)
{
    in.LoadType("Text"_tag, m_text);
    LoadBitmap(in, "Imag"_tag, m_image);
    LoadClassProperty(in, "Prof"_tag, m_profile);
    // A generation without a bitmap fails to load; its text and profile do not affect the result.
    return m_image;
}

void GeneratedImageNode::SetGenerations(std::vector<Generation> generations)
{
    m_generations = std::move(generations);
    // Reads the member, as the parameter has been moved from. An empty list clears the shown
    // image.
    SetImage(m_generations.empty() ? nullptr : m_generations.front().GetImage());
}

void GeneratedImageNode::Save(Kernel::OutSerialiser& out) const
{
    SaveClassArrayProperty(out, "Gens"_tag, m_generations);
    SaveObjectProperty(out, "GMsk"_tag, m_mask);
    ImageNode::Save(out);
}

bool GeneratedImageNode::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    // Fills the list without SetGenerations, so the shown image is not set from it here but left
    // to the base class's load.
    LoadClassArrayProperty(in, "Gens"_tag, m_generations);
    LoadBitmap(in, "GMsk"_tag, m_mask);
    return ImageNode::Load(in, store, version);
}
