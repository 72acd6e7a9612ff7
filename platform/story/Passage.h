#pragma once

#include "platform/story/Attributes.h"
#include "platform/story/Glyph.h"

#include <algorithm>
#include <optional>
#include <span>

namespace Story {

/// A glyph with its formatting. The break that ends a paragraph, and only that, holds the paragraph's attributes. A
/// story holds one of these for every character, in two pointers: a paragraph break is always the glyph of its
/// character, so its attributes take the glyph's place.
class CORVANE_API FormattedGlyph
{
public:
    FormattedGlyph() noexcept = default;
    /// The paragraph's attributes are kept only for a paragraph break.
    FormattedGlyph(Kernel::Slim<Glyph> glyph, Kernel::Slim<GlyphAtts const> glyphAtts,
                   Kernel::Slim<ParagraphAtts const> paragraphAtts = nullptr) noexcept
        : atts(std::move(glyphAtts))
    {
        SetGlyph(std::move(glyph), std::move(paragraphAtts));
    }
    struct Adopted
    {};
    /// Takes over handles that were counted for it, where the paragraph's attributes come only with a paragraph break
    /// and take the place of its glyph, which lives as long as the library: for a reader of long texts.
    FormattedGlyph(Glyph* glyph, GlyphAtts const* glyphAtts, ParagraphAtts const* paragraphAtts, Adopted) noexcept
        : atts(Kernel::Slim<GlyphAtts const>::Adopt(glyphAtts)),
          m_slot(paragraphAtts ? reinterpret_cast<std::uintptr_t>(paragraphAtts) | ParagraphEnd
                               : reinterpret_cast<std::uintptr_t>(glyph))
    {}
    FormattedGlyph(FormattedGlyph const& other) noexcept
        : FormattedGlyph(other.GetGlyph(), other.atts, other.GetParagraphAtts())
    {}
    FormattedGlyph(FormattedGlyph&& other) noexcept
        : atts(std::move(other.atts)), m_slot(std::exchange(other.m_slot, 0))
    {}
    FormattedGlyph& operator=(FormattedGlyph other) noexcept
    {
        std::swap(atts, other.atts);
        std::swap(m_slot, other.m_slot);
        return *this;
    }
    ~FormattedGlyph()
    {
        if (m_slot)
            TakeSlot();
    }

    /// Empties both handles, where the batch takes back the glyph's attributes: a long text that goes changes the
    /// count of a run's attributes once, and leaves handles that cost nothing to destroy.
    void Clear(Kernel::SlimBatch<GlyphAtts const>& batch) noexcept
    {
        batch.TakeBack(atts);
        TakeSlot();
    }

    Glyph* GetGlyph() const noexcept
    {
        return m_slot & ParagraphEnd ? GetParagraphBreak() : reinterpret_cast<Glyph*>(m_slot);
    }
    /// Null for every glyph but the break that ends a paragraph.
    ParagraphAtts const* GetParagraphAtts() const noexcept
    {
        return m_slot & ParagraphEnd ? reinterpret_cast<ParagraphAtts const*>(m_slot & ~ParagraphEnd) : nullptr;
    }
    /// A paragraph break keeps its attributes.
    void SetGlyph(Kernel::Slim<Glyph> glyph) noexcept
    {
        if (!(m_slot & ParagraphEnd) || glyph.Get() != GetParagraphBreak())
            SetGlyph(std::move(glyph), nullptr);
    }
    /// Only a paragraph break takes them.
    void SetParagraphAtts(Kernel::Slim<ParagraphAtts const> paragraphAtts) noexcept
    {
        SetGlyph(GetGlyph(), std::move(paragraphAtts));
    }

    Kernel::Slim<GlyphAtts const> atts;

private:
    static constexpr std::uintptr_t ParagraphEnd = 1;

    static Glyph* GetParagraphBreak() noexcept
    {
        static Glyph* const glyph = Glyph::ForCharacter(ParagraphBreak).Get(); // permanent
        return glyph;
    }

    void SetGlyph(Kernel::Slim<Glyph> glyph, Kernel::Slim<ParagraphAtts const> paragraphAtts) noexcept
    {
        TakeSlot();
        if (paragraphAtts && glyph.Get() == GetParagraphBreak())
            m_slot = reinterpret_cast<std::uintptr_t>(paragraphAtts.Detach()) | ParagraphEnd;
        else
            m_slot = reinterpret_cast<std::uintptr_t>(glyph.Detach());
    }

    /// Gives back what the slot holds and empties it.
    void TakeSlot() noexcept
    {
        auto const slot = std::exchange(m_slot, 0);
        if (slot & ParagraphEnd)
            Kernel::Slim<ParagraphAtts const>::Adopt(
                reinterpret_cast<ParagraphAtts const*>(slot & ~ParagraphEnd)); // released here
        else if (slot)
            Kernel::Slim<Glyph>::Adopt(reinterpret_cast<Glyph*>(slot));
    }

    /// The glyph, or the attributes of the paragraph that it ends with ParagraphEnd set: objects of a counted kind
    /// are aligned, so the lowest bit of their address is free.
    std::uintptr_t m_slot = 0;
};
static_assert(sizeof(FormattedGlyph) == 2 * sizeof(void*));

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

    /// Gives each glyph with its formatting in turn, as `take(Glyph*, GlyphAtts const*, ParagraphAtts const*, bool
    /// object)`, each counted once for the glyph and to be adopted, where the paragraph's attributes come only with a
    /// paragraph break and `object` says that the glyph has no character. False where the fields do not hold
    /// together; what was given until then is the taker's.
    template <class Take>
    bool ForEach(Take const& take)
    {
        auto paragraph = m_paragraphs.begin();
        // Run by run, each counting its attributes once for all its glyphs; never for more glyphs than the text has
        // left, whatever length a file gives a run, since a count that large would never end.
        auto left = m_text.size();
        for (auto run = m_runs.begin(); left != 0; ++run) {
            if (run == m_runs.end())
                return false;
            auto const length = static_cast<std::size_t>(std::min<std::uint64_t>(run->length, left));
            left -= length;
            Kernel::SlimBatch<GlyphAtts const> atts(run->atts.Get(), length);
            bool const read = m_text.ReadNext(length, [&](Glyph* glyph, char32_t code) {
                ParagraphAtts const* paragraphAtts = nullptr;
                if (code == ParagraphBreak) {
                    if (paragraph == m_paragraphs.end()) {
                        Kernel::Slim<Glyph>::Adopt(glyph); // given back
                        return false;
                    }
                    paragraphAtts = Kernel::Slim<ParagraphAtts const>((paragraph++)->atts).Detach();
                }
                take(glyph, atts.Take().Detach(), paragraphAtts, code == SavedGlyphs::ObjectPlaceholder);
                return true;
            });
            if (!read)
                return false;
        }
        return true;
    }

private:
    SavedGlyphs m_text;
    std::vector<Detail::SavedRun> m_runs;
    std::vector<Detail::SavedParagraph> m_paragraphs;
};

/// Saves glyphs as a Passage of all of them, from the parts in which they lie, without copying them: their text goes
/// straight into the stream, which takes nothing else until Save.
class CORVANE_API PassageWriter
{
public:
    PassageWriter(Kernel::OutSerialiser& out, std::size_t glyphs) : m_text(out, glyphs) {}

    /// Of all of them, as many as the writer was made for.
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
