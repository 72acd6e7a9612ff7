/*
 * Stores a footnote as its text alone, under a single tag.
 */
#include "platform/story/NoteGlyph.h"

#include "platform/kernel/Properties.h"

namespace Story {

CORVANE_REGISTER(NoteGlyph, "@NtG"_tag);

void NoteGlyph::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Note"_tag, m_note);
}

bool NoteGlyph::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    in.LoadType("Note"_tag, m_note);
    // Loading succeeds whatever the read of the note returns.
    return true;
}

} // namespace Story
