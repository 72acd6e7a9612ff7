#pragma once

#include "platform/story/Attributes.h"
#include "platform/story/Glyph.h"

#include <algorithm>
#include <optional>
#include <span>

namespace Story {

/// A glyph with its formatting. The break that ends a paragraph, and only that, holds the paragraph's attributes.
struct FormattedGlyph
{
    // Slim handles: a story holds one of these for every character.
    Kernel::Slim<Glyph> glyph;
    Kernel::Slim<GlyphAtts const> atts;
    Kernel::Slim<ParagraphAtts const> paragraphAtts;
};

/// Formatted text, as edits take it out of a story and put it back. It is saved as runs of equal attributes.
struct CORVANE_API Passage
{
    std::vector<FormattedGlyph> glyphs;

    static Kernel::ClassUID GetClassUID() { return "Pass"_tag; }
    void Save(Kernel::OutSerialiser& out) const;
    bool Load(Kernel::InSerialiser const& in);
};

namespace Detail {

/// How a passage saves its attributes: a run of glyphs that share theirs, and the paragraphs in turn.
struct SavedRun
{
    std::uint64_t length = 0;
    Kernel::Counted<GlyphAtts const> atts;

    static Kernel::ClassUID GetClassUID() { return "Run "_tag; }
    void Save(Kernel::OutSerialiser& out) const;
    bool Load(Kernel::InSerialiser const& in);
};

struct SavedParagraph
{
    Kernel::Counted<ParagraphAtts const> atts;

    static Kernel::ClassUID GetClassUID() { return "Para"_tag; }
    void Save(Kernel::OutSerialiser& out) const;
    bool Load(Kernel::InSerialiser const& in);
};

} // namespace Detail

/// Reads the glyphs that a Passage saved one by one, so that each goes straight where it is kept.
class CORVANE_API PassageReader
{
public:
    explicit PassageReader(Kernel::InSerialiser const& in);

    std::size_t size() const { return m_text.size(); }

    /// Gives each glyph with its formatting in turn, while `take` returns true; false where the fields do not hold
    /// together or `take` stopped.
    template <class Take>
    bool ForEach(Take const& take)
    {
        auto run = m_runs.begin();
        auto paragraph = m_paragraphs.begin();
        // The glyphs of a run share its attributes, which are counted once for all of them; never for more glyphs
        // than the text has left, whatever length a file gives the run, since a count that large would never end.
        std::optional<Kernel::SlimBatch<GlyphAtts const>> atts;
        auto left = std::uint64_t{m_text.size()};
        auto const batch = [&] { atts.emplace(run->atts.Get(), std::min(run->length, left)); };
        if (run != m_runs.end())
            batch();
        return m_text.ForEach([&](Kernel::Counted<Glyph> const& glyph) {
            bool const endsParagraph = IsParagraphBreak(*glyph);
            if (run == m_runs.end() || (endsParagraph && paragraph == m_paragraphs.end()))
                return false;
            if (!take(FormattedGlyph{glyph, atts->Take(), endsParagraph ? (paragraph++)->atts : nullptr}))
                return false;
            --left;
            if (--run->length == 0 && ++run != m_runs.end())
                batch();
            return true;
        });
    }

private:
    SavedGlyphs m_text;
    std::vector<Detail::SavedRun> m_runs;
    std::vector<Detail::SavedParagraph> m_paragraphs;
};

/// Saves glyphs as a Passage of all of them, from the parts in which they lie, without copying them.
class CORVANE_API PassageWriter
{
public:
    explicit PassageWriter(std::size_t glyphs) { m_text.Reserve(glyphs); }

    void Add(std::span<FormattedGlyph const> glyphs);
    void Save(Kernel::OutSerialiser& out) const;

private:
    struct Run
    {
        std::uint64_t length = 0;
        GlyphAtts const* atts = nullptr;
    };

    SavedGlyphs m_text;
    std::vector<Run> m_runs;
    std::vector<ParagraphAtts const*> m_paragraphs;
};

} // namespace Story
