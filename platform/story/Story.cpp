#include "platform/story/Story.h"

#include "platform/kernel/Properties.h"
#include "platform/story/EditLog.h"

#include <unordered_map>

namespace Story {
namespace {

double GetReach(GlyphAtts const& atts)
{
    constexpr double widestGlyphInEms = 2;
    return widestGlyphInEms * atts.size * std::max(1.0, atts.horizontalScale) + atts.GetLineWeight();
}

template <class Format>
void FormatPassage(Passage& passage, Format const& format)
{
    std::unordered_map<GlyphAtts const*, Kernel::Counted<GlyphAtts const>> results;
    for (auto& each : passage.glyphs) {
        auto& result = results[each.atts];
        if (!result)
            result = format(*each.atts);
        each.atts = result;
    }
}

} // namespace

CORVANE_REGISTER(Story, "@Str"_tag);

Story::Story(GlyphString const& text, Kernel::Counted<GlyphAtts const> const& atts,
             Kernel::Counted<ParagraphAtts const> const& paragraphAtts)
    : m_back{{Glyph::ForCharacter(ParagraphBreak), atts ? atts : GlyphAtts::GetDefault(),
              paragraphAtts ? paragraphAtts : ParagraphAtts::GetDefault()}}
{
    ReplaceText(GetClientAll(), text);
}

FormattedGlyph const& Story::At(std::size_t index) const
{
    return index < m_front.size() ? m_front[index] : m_back[GetLength() - index];
}

StoryRange Story::WithClosingBreak(StoryRange const& range) const
{
    auto const [begin, end] = range.GetIndices();
    return {*this, {begin, end == GetLength() ? end + 1 : end}};
}

std::vector<AttributeRun> Story::GetAttributeRuns(SelectionRange range) const
{
    std::vector<AttributeRun> runs;
    for (auto index = range.begin; index < range.end; ++index) {
        auto const& atts = GetGlyphAtts(index);
        if (runs.empty() || *runs.back().atts != *atts)
            runs.emplace_back().range.begin = index;
        runs.back() = {{runs.back().range.begin, index + 1}, atts};
    }
    return runs;
}

Paragraph Story::GetParagraph(std::size_t index) const
{
    auto begin = index;
    while (begin > 0 && !At(begin - 1).paragraphAtts)
        --begin;
    auto last = index;
    while (!At(last).paragraphAtts)
        ++last;
    return {{begin, last + 1}, At(last).paragraphAtts};
}

std::vector<Paragraph> Story::GetParagraphs() const
{
    std::vector<Paragraph> paragraphs;
    for (std::size_t index = 0; index <= GetLength(); index = paragraphs.back().range.end)
        paragraphs.push_back(GetParagraph(index));
    return paragraphs;
}

std::optional<std::size_t> Story::Find(Glyph const& glyph) const
{
    auto const gap = m_front.size();
    for (std::size_t distance = 0; distance < std::max(gap, m_back.size()); ++distance) {
        if (distance < m_back.size() && At(gap + distance).glyph == &glyph)
            return gap + distance;
        if (distance < gap && At(gap - 1 - distance).glyph == &glyph)
            return gap - 1 - distance;
    }
    return std::nullopt;
}

StoryRange Story::ReplaceText(StoryRange const& range, GlyphString const& text, Kernel::Counted<GlyphAtts const> atts,
                              Kernel::Counted<ParagraphAtts const> paragraphAtts)
{
    auto const end = std::min(range.GetIndices().end, GetLength());
    auto const begin = std::min(range.GetIndices().begin, end);
    if (!atts)
        atts = GetGlyphAtts(begin == end && begin > 0 && !At(begin - 1).paragraphAtts ? begin - 1 : begin);

    Passage passage;
    for (auto const& glyph : text) {
        bool const endsParagraph = IsParagraphBreak(*glyph);
        if (endsParagraph && !paragraphAtts)
            paragraphAtts = GetParagraph(begin).atts;
        passage.glyphs.push_back({glyph, atts, endsParagraph ? paragraphAtts : nullptr});
    }
    Splice(begin, end - begin, passage);
    return {*this, {begin, begin + text.size()}};
}

void Story::FormatText(StoryRange const& range, Delta const& delta)
{
    auto const [begin, end] = range.GetIndices();
    auto const lastBreak = GetParagraph(range.empty() ? begin : end - 1).range.end - 1;

    auto passage = Copy({begin, end});
    FormatPassage(passage, [&](GlyphAtts const& atts) { return delta.ApplyToGlyph(atts); });
    for (auto& each : passage.glyphs) {
        if (each.paragraphAtts)
            each.paragraphAtts = delta.ApplyToParagraph(*each.paragraphAtts);
    }
    Splice(begin, end - begin, passage);

    if (lastBreak >= end) {
        auto closing = At(lastBreak);
        closing.paragraphAtts = delta.ApplyToParagraph(*closing.paragraphAtts);
        Splice(lastBreak, 1, {{closing}});
    }
}

void Story::FormatGlyphs(SelectionRange range,
                         std::function<Kernel::Counted<GlyphAtts const>(GlyphAtts const&)> const& format)
{
    auto passage = Copy(range);
    FormatPassage(passage, format);
    Splice(range.begin, range.size(), passage);
}

Kernel::Counted<Story> Story::Clone() const
{
    auto passage = Copy(GetAll().GetIndices());
    std::unordered_map<TocAtt const*, Kernel::Counted<Delta const>> newTocs;
    for (auto& each : passage.glyphs) {
        each.glyph = each.glyph->Clone();
        if (auto const* const toc = each.paragraphAtts ? each.paragraphAtts->toc.Get() : nullptr) {
            auto& setToc = newTocs[toc];
            if (!setToc)
                setToc = MakeDelta(ParagraphAtt::Object::Toc, toc->Clone());
            each.paragraphAtts = setToc->ApplyToParagraph(*each.paragraphAtts);
        }
    }
    auto clone = Kernel::MakeCounted<Story>();
    clone->Splice(0, 1, passage);
    return clone;
}

Passage Story::Copy(SelectionRange range) const
{
    Passage passage;
    passage.glyphs.reserve(range.size());
    for (auto index = range.begin; index < range.end; ++index)
        passage.glyphs.push_back(At(index));
    return passage;
}

void Story::Reserve(std::vector<FormattedGlyph>& half, std::size_t size)
{
    if (half.capacity() < size)
        half.reserve(std::max(size, half.capacity() * 2));
}

void Story::MoveGap(std::size_t index) noexcept
{
    while (m_front.size() != index) {
        auto& from = m_front.size() < index ? m_back : m_front;
        auto& to = m_front.size() < index ? m_front : m_back;
        to.push_back(std::move(from.back()));
        from.pop_back();
    }
}

bool Story::Splice(std::size_t index, std::size_t count, Passage const& passage)
{
    if (index > GetLength() || count > GetLength() + 1 - index)
        return false;
    if (index + count > GetLength() && (passage.glyphs.empty() || !passage.glyphs.back().paragraphAtts))
        return false;
    if (count == 0 && passage.glyphs.empty())
        return true;

    if (m_log)
        m_log->Add(index, Copy({index, index + count}), passage);
    // All the memory first, so that nothing below can fail half-way, nor the note's playback, which finds both halves
    // as long as the edit left them and never needs more room than they had.
    auto const length = GetLength() + 1;
    Reserve(m_front, index + passage.glyphs.size());
    Reserve(m_back, length - index);
    auto const gap = m_front.size();
    Kernel::Rollback::Note(this,
                           [this, gap, inserted = passage.glyphs.size(), removed = Copy({index, index + count}).glyphs,
                            reach = m_glyphReach, revision = m_revision]() noexcept {
                               m_front.erase(m_front.end() - static_cast<std::ptrdiff_t>(inserted), m_front.end());
                               m_back.insert(m_back.end(), removed.rbegin(), removed.rend());
                               MoveGap(gap);
                               m_glyphReach = reach;
                               m_revision = revision;
                           });
    MoveGap(index);
    m_back.erase(m_back.end() - static_cast<std::ptrdiff_t>(count), m_back.end());
    m_front.insert(m_front.end(), passage.glyphs.begin(), passage.glyphs.end());
    for (auto const& each : passage.glyphs)
        m_glyphReach = std::max(m_glyphReach, GetReach(*each.atts));
    ++m_revision;
    return true;
}

void Story::Save(Kernel::OutSerialiser& out) const
{
    Copy(GetAll().GetIndices()).Save(out);
}

bool Story::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    Passage passage;
    return passage.Load(in) && Splice(0, 1, passage);
}

void GlyphSink::Add(Kernel::Counted<Glyph> const& glyph)
{
    m_pending.glyphs.push_back({glyph, m_atts, IsParagraphBreak(*glyph) ? m_paragraphAtts : nullptr});
}

void GlyphSink::Flush()
{
    Add(ParagraphBreak);
    m_story.Splice(m_story.GetLength(), 1, std::exchange(m_pending, {}));
}

} // namespace Story
