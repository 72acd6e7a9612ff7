#include "platform/story/Passage.h"

#include "platform/kernel/Properties.h"

namespace Story {
namespace {

struct SavedRun
{
    std::uint64_t length = 0;
    Kernel::Counted<GlyphAtts const> atts;

    static Kernel::ClassUID GetClassUID() { return "Run "_tag; }

    void Save(Kernel::OutSerialiser& out) const
    {
        out.SaveType("Leng"_tag, length);
        atts->Save(out);
    }

    bool Load(Kernel::InSerialiser const& in)
    {
        auto loaded = Kernel::MakeCounted<GlyphAtts>();
        loaded->Load(in);
        atts = loaded;
        return in.LoadType("Leng"_tag, length) && length > 0;
    }
};

struct SavedParagraph
{
    Kernel::Counted<ParagraphAtts const> atts;

    static Kernel::ClassUID GetClassUID() { return "Para"_tag; }
    void Save(Kernel::OutSerialiser& out) const { atts->Save(out); }

    bool Load(Kernel::InSerialiser const& in)
    {
        auto loaded = Kernel::MakeCounted<ParagraphAtts>();
        loaded->Load(in);
        atts = loaded;
        return true;
    }
};

} // namespace

void Passage::Save(Kernel::OutSerialiser& out) const
{
    PassageWriter writer(glyphs.size());
    writer.Add(glyphs);
    writer.Save(out);
}

bool Passage::Load(Kernel::InSerialiser const& in)
{
    SavedGlyphs text;
    std::vector<SavedRun> runs;
    std::vector<SavedParagraph> paragraphs;
    text.Load(in);
    LoadClassArrayProperty(in, "Runs"_tag, runs);
    LoadClassArrayProperty(in, "Pars"_tag, paragraphs);

    glyphs.clear();
    glyphs.reserve(text.size());
    auto run = runs.begin();
    auto paragraph = paragraphs.begin();
    return text.ForEach([&](Kernel::Counted<Glyph> const& glyph) {
        bool const endsParagraph = IsParagraphBreak(*glyph);
        if (run == runs.end() || (endsParagraph && paragraph == paragraphs.end()))
            return false;
        glyphs.push_back({glyph, run->atts, endsParagraph ? (paragraph++)->atts : nullptr});
        if (--run->length == 0)
            ++run;
        return true;
    });
}

void PassageWriter::Add(std::span<FormattedGlyph const> glyphs)
{
    for (auto const& [glyph, atts, paragraphAtts] : glyphs) {
        m_text.Add(glyph);
        // The run keeps the last of its equal attributes, which are mostly the same object.
        if (m_runs.empty() || (m_runs.back().atts != atts.Get() && *m_runs.back().atts != *atts))
            m_runs.emplace_back();
        m_runs.back() = {m_runs.back().length + 1, atts.Get()};
        if (paragraphAtts)
            m_paragraphs.push_back(paragraphAtts.Get());
    }
}

void PassageWriter::Save(Kernel::OutSerialiser& out) const
{
    m_text.Save(out);
    std::vector<SavedRun> runs;
    runs.reserve(m_runs.size());
    for (auto const& [length, atts] : m_runs)
        runs.push_back({length, Kernel::Counted<GlyphAtts const>(atts)});
    SaveClassArrayProperty(out, "Runs"_tag, runs);
    std::vector<SavedParagraph> paragraphs;
    paragraphs.reserve(m_paragraphs.size());
    for (auto const* const atts : m_paragraphs)
        paragraphs.push_back({Kernel::Counted<ParagraphAtts const>(atts)});
    SaveClassArrayProperty(out, "Pars"_tag, paragraphs);
}

} // namespace Story
