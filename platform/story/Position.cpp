/*
 * Answers questions about places in a story by reading its glyphs, and changes none of them.
 * Questions about words go through FindParagraphWords, which splits the paragraph afresh on each
 * call, so no list of words has to follow the edits. Selection brings its ranges into order once,
 * when it is made, and its other methods rely on that order.
 */
#include "platform/story/Position.h"

#include "platform/story/Story.h"
#include "platform/story/Unicode.h"

#include <algorithm>

namespace Story {
namespace {

constexpr char32_t ObjectReplacement = U'\uFFFC';

/// The words of the paragraph that holds the index.
std::vector<SelectionRange> FindParagraphWords(Story const& story, std::size_t index)
{
    auto const paragraph = story.GetParagraph(index).range;
    std::u32string text;
    std::vector<std::size_t> indices;
    for (auto each = paragraph.begin; each < paragraph.end; ++each) {
        auto const& glyph = story.GetGlyph(each);
        if (glyph.GetCharacter() || IsFieldGlyph(glyph) || IsFillerTextGlyph(glyph)) {
            text += glyph.GetCharacter().value_or(ObjectReplacement);
            indices.push_back(each);
        }
    }
    std::vector<SelectionRange> words;
    // The end comes from the last character of the word, since indices has no entry behind the
    // last one. With 'a', an anchor and 'b' at 10 to 12, the word 0 to 2 of the text becomes 10 to
    // 13.
    for (auto const& word : FindWords(text))
        words.push_back({indices[word.begin], indices[word.end - 1] + 1});
    return words;
}

} // namespace

Glyph const& StoryPos::GetGlyph() const
{
    return m_story->GetGlyph(m_index);
}

Kernel::Slim<GlyphAtts const> const& StoryPos::GetGlyphAtts() const
{
    return m_story->GetGlyphAtts(m_index);
}

void StoryPos::MoveBy(std::ptrdiff_t glyphs)
{
    auto const last = static_cast<std::ptrdiff_t>(m_story->GetLength());
    m_index =
        static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(m_index) + glyphs, 0, last));
}

SelectionRange StoryPos::GetWord() const
{
    for (auto const& word : FindParagraphWords(*m_story, m_index)) {
        if (word.begin <= m_index && m_index < word.end)
            return word;
    }
    // Outside words the range is empty and starts here, so IsInWord is false and both ends of the
    // word are this position.
    return {m_index, m_index};
}

bool StoryPos::IsInWord() const
{
    return GetWord().begin < m_index;
}

bool StoryPos::IsWordBegin() const
{
    auto const word = GetWord();
    return !word.empty() && word.begin == m_index;
}

bool StoryPos::IsMarkupWordEnd() const
{
    // Asks about the glyph in front: for a word from 3 to 7 this holds at 7, where the word no
    // longer contains the index.
    return m_index > 0 && StoryPos(*m_story, m_index - 1).GetWord().end == m_index;
}

StoryPos StoryPos::GetWordBegin() const
{
    return {*m_story, GetWord().begin};
}

StoryPos StoryPos::GetWordEnd() const
{
    return {*m_story, GetWord().end};
}

StoryPos StoryPos::GetNextWordBegin() const
{
    for (auto index = m_index; index < m_story->GetLength(); index = m_story->GetParagraph(index).range.end) {
        for (auto const& word : FindParagraphWords(*m_story, index)) {
            // A word that begins right here is passed over, so repeated calls move on through the
            // text.
            if (word.begin > m_index)
                return {*m_story, word.begin};
        }
    }
    return m_story->gend();
}

Kernel::String StoryRange::GetString(IoFormat format, FieldDataSource const* source) const
{
    std::u32string text;
    for (auto index = m_indices.begin; index < m_indices.end; ++index) {
        auto const& glyph = m_story->GetGlyph(index);
        text += format == IoFormat::SingleLine && IsHardBreak(glyph) ? U" " : glyph.GetText(source);
    }
    return Kernel::ToUtf8(text);
}

std::vector<StoryPos> StoryRange::CollectIf(GlyphPredicate const& predicate) const
{
    std::vector<StoryPos> found;
    for (auto index = m_indices.begin; index < m_indices.end; ++index) {
        if (predicate(m_story->GetGlyph(index)))
            found.emplace_back(*m_story, index);
    }
    return found;
}

StoryRange StoryRanges::GetMaxRange() const
{
    return {front().GetBegin().GetStory(), {front().GetIndices().begin, back().GetIndices().end}};
}

Selection::Selection(Story const& story, std::vector<SelectionRange> ranges)
{
    for (auto& range : ranges) {
        // With a length of 10, a range from 8 to 3 becomes 3 to 8, and one from 12 to 20 becomes a
        // caret at 10.
        range = {std::min({range.begin, range.end, story.GetLength()}),
                 std::min(std::max(range.begin, range.end), story.GetLength())};
    }
    std::ranges::sort(ranges);
    for (auto range : ranges) {
        if (!m_ranges.empty()) {
            auto const last = m_ranges.back().GetIndices();
            // Ranges that only touch stay apart: 1 to 4 and 3 to 6 become 1 to 6, but 2 to 5 and 5
            // to 8 remain two. The test for equality joins two carets at the same place, which do
            // not overlap by the first test.
            if (range.begin < last.end || range == last) {
                range = {last.begin, std::max(last.end, range.end)};
                m_ranges.pop_back();
            }
        }
        m_ranges.emplace_back(story, range);
    }
}

std::size_t Selection::GetSize() const
{
    std::size_t size = 0;
    for (auto const& range : m_ranges)
        size += range.GetIndices().size();
    return size;
}

std::vector<StoryPos> Selection::CollectIf(GlyphPredicate const& predicate) const
{
    std::vector<StoryPos> found;
    for (auto const& range : m_ranges) {
        auto const inRange = range.CollectIf(predicate);
        found.insert(found.end(), inRange.begin(), inRange.end());
    }
    return found;
}

} // namespace Story
