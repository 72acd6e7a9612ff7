/*
 * Stores an index mark as its topic and style name, read back under the same tags.
 */
#include "platform/story/IndexMarkGlyph.h"

#include "platform/kernel/Properties.h"

namespace Story {

CORVANE_REGISTER(IndexMarkGlyph, "@GIM"_tag);

void IndexMarkGlyph::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "Topc"_tag, m_topic);
    out.SaveType("Styl"_tag, m_styleName);
}

bool IndexMarkGlyph::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    LoadObjectProperty(in, "Topc"_tag, m_topic);
    in.LoadType("Styl"_tag, m_styleName);
    // A mark without a topic is refused, though the constructor allows one.
    return m_topic != nullptr;
}

} // namespace Story
