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
    GlyphString text;
    std::vector<SavedRun> runs;
    std::vector<SavedParagraph> paragraphs;
    for (auto const& [glyph, atts, paragraphAtts] : glyphs) {
        text.Append(glyph);
        if (runs.empty() || *runs.back().atts != *atts)
            runs.emplace_back();
        runs.back() = {runs.back().length + 1, atts};
        if (paragraphAtts)
            paragraphs.push_back({paragraphAtts});
    }
    text.Save(out);
    SaveClassArrayProperty(out, "Runs"_tag, runs);
    SaveClassArrayProperty(out, "Pars"_tag, paragraphs);
}

bool Passage::Load(Kernel::InSerialiser const& in)
{
    GlyphString text;
    std::vector<SavedRun> runs;
    std::vector<SavedParagraph> paragraphs;
    if (!text.Load(in))
        return false;
    LoadClassArrayProperty(in, "Runs"_tag, runs);
    LoadClassArrayProperty(in, "Pars"_tag, paragraphs);

    glyphs.clear();
    auto run = runs.begin();
    auto paragraph = paragraphs.begin();
    for (auto const& glyph : text) {
        bool const endsParagraph = IsParagraphBreak(*glyph);
        if (run == runs.end() || (endsParagraph && paragraph == paragraphs.end()))
            return false;
        glyphs.push_back({glyph, run->atts, endsParagraph ? (paragraph++)->atts : nullptr});
        if (--run->length == 0)
            ++run;
    }
    return true;
}

} // namespace Story
