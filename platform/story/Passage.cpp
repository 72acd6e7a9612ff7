#include "platform/story/Passage.h"

#include "platform/kernel/Properties.h"

namespace Story {
void Detail::SavedRun::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Leng"_tag, length);
    atts->Save(out);
}

bool Detail::SavedRun::Load(Kernel::InSerialiser const& in)
{
    auto loaded = Kernel::MakeCounted<GlyphAtts>();
    loaded->Load(in);
    atts = loaded;
    return in.LoadType("Leng"_tag, length) && length > 0;
}

void Detail::SavedParagraph::Save(Kernel::OutSerialiser& out) const
{
    atts->Save(out);
}

bool Detail::SavedParagraph::Load(Kernel::InSerialiser const& in)
{
    auto loaded = Kernel::MakeCounted<ParagraphAtts>();
    loaded->Load(in);
    atts = loaded;
    return true;
}

void Passage::Save(Kernel::OutSerialiser& out) const
{
    PassageWriter writer(out, glyphs.size());
    writer.Add(glyphs);
    writer.Save(out);
}

bool Passage::Load(Kernel::InSerialiser const& in)
{
    PassageReader reader(in);
    glyphs.clear();
    glyphs.reserve(reader.size());
    return reader.ForEach([&](Glyph* glyph, GlyphAtts const* atts, ParagraphAtts const* paragraphAtts, bool) {
        glyphs.emplace_back(glyph, atts, paragraphAtts, FormattedGlyph::Adopted{});
    });
}

PassageReader::PassageReader(Kernel::InSerialiser const& in)
{
    m_text.Load(in);
    // A run holds a glyph at least, and each paragraph ends with a break: more are refused before they are read.
    LoadClassArrayProperty(in, "Runs"_tag, m_runs, m_text.size());
    LoadClassArrayProperty(in, "Pars"_tag, m_paragraphs, m_text.Count(ParagraphBreak));
}

void PassageWriter::Add(std::span<FormattedGlyph const> glyphs)
{
    if (glyphs.empty())
        return;
    if (m_runs.empty())
        m_runs.push_back({0, glyphs.front().atts.Get()});
    // The run in hand stays out of the list until it ends, as the place in the stream does.
    auto run = m_runs.back();
    m_text.AddAll(glyphs, [&](FormattedGlyph const& each) -> Glyph& {
        auto const* const atts = each.atts.Get();
        // The run keeps the last of its equal attributes, which are mostly the same object.
        if (run.atts != atts && *run.atts != *atts) {
            m_runs.back() = run;
            m_runs.emplace_back();
            run.length = 0;
        }
        run = {run.length + 1, atts};
        if (auto const* const paragraphAtts = each.GetParagraphAtts())
            m_paragraphs.push_back(paragraphAtts);
        return *each.GetGlyph();
    });
    m_runs.back() = run;
}

void PassageWriter::Save(Kernel::OutSerialiser& out) const
{
    m_text.Save(out);
    std::vector<Detail::SavedRun> runs;
    runs.reserve(m_runs.size());
    for (auto const& [length, atts] : m_runs)
        runs.push_back({length, Kernel::Counted<GlyphAtts const>(atts)});
    SaveClassArrayProperty(out, "Runs"_tag, runs);
    std::vector<Detail::SavedParagraph> paragraphs;
    paragraphs.reserve(m_paragraphs.size());
    for (auto const* const atts : m_paragraphs)
        paragraphs.push_back({Kernel::Counted<ParagraphAtts const>(atts)});
    SaveClassArrayProperty(out, "Pars"_tag, paragraphs);
}

} // namespace Story
