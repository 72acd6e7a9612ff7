#pragma once

#include "platform/kernel/String.h"
#include "platform/story/Glyph.h"

namespace Story {

/// Attaches a footnote to a place in the text. It takes no room in a frame; exports number it and show the note.
class CORVANE_API NoteGlyph : public Glyph
{
    CORVANE_SERIALISABLE(NoteGlyph)

    explicit NoteGlyph(Kernel::String note = {}) : m_note(std::move(note)) {}

    Kernel::String const& GetNote() const { return m_note; }
    Kernel::Counted<Glyph> Clone() const override { return Kernel::MakeCounted<NoteGlyph>(m_note); }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    Kernel::String m_note;
};

} // namespace Story
