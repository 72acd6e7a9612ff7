#pragma once

#include "platform/story/Attributes.h"
#include "platform/story/Glyph.h"

#include <functional>

// Places in a story. None of these owns its story or follows edits.
namespace Story {

class Story;

using GlyphPredicate = std::function<bool(Glyph const&)>;

/// Glyph indices without their story, as selections store them; the end lies outside.
struct SelectionRange
{
    std::size_t begin = 0;
    std::size_t end = 0;

    std::size_t size() const { return end - begin; }
    bool empty() const { return begin == end; }
    auto operator<=>(SelectionRange const&) const = default;
};

/// The place in front of a glyph.
class CORVANE_API StoryPos
{
public:
    StoryPos(Story const& story, std::size_t index) : m_story(&story), m_index(index) {}

    Story const& GetStory() const { return *m_story; }
    std::size_t GetIndex() const { return m_index; }
    Glyph const& GetGlyph() const;
    Kernel::Slim<GlyphAtts const> const& GetGlyphAtts() const;

    /// Stops at the ends of the text.
    void MoveBy(std::ptrdiff_t glyphs);

    /// Between two glyphs of one word. Marks and anchors do not split words.
    bool IsInWord() const;
    bool IsWordBegin() const;
    bool IsMarkupWordEnd() const;
    /// The ends of the word that the following glyph belongs to; outside words, this position.
    StoryPos GetWordBegin() const;
    StoryPos GetWordEnd() const;
    /// The end of the text when no word follows.
    StoryPos GetNextWordBegin() const;

private:
    SelectionRange GetWord() const;

    Story const* m_story;
    std::size_t m_index;
};

/// How breaks are written when text becomes a string.
enum class IoFormat
{
    Plain = 0,          ///< As they stand.
    SingleLine = 0x220, ///< As spaces.
};

/// Consecutive glyphs of a story.
class CORVANE_API StoryRange
{
public:
    StoryRange(Story const& story, SelectionRange indices) : m_story(&story), m_indices(indices) {}
    StoryRange(StoryPos const& begin, StoryPos const& end)
        : StoryRange(begin.GetStory(), {begin.GetIndex(), end.GetIndex()})
    {}

    StoryPos GetBegin() const { return {*m_story, m_indices.begin}; }
    SelectionRange const& GetIndices() const { return m_indices; }
    bool empty() const { return m_indices.empty(); }

    /// The text as it is shown. Without a source, custom fields show nothing.
    Kernel::String GetString(IoFormat format = IoFormat::Plain, FieldDataSource const* source = nullptr) const;

    /// The positions of the glyphs that match, in order.
    std::vector<StoryPos> CollectIf(GlyphPredicate const& predicate) const;

private:
    Story const* m_story;
    SelectionRange m_indices;
};

/// Ranges of one story, in order and without overlap.
class CORVANE_API StoryRanges : public std::vector<StoryRange>
{
public:
    using vector::vector;

    /// From the start of the first to the end of the last. There must be one.
    StoryRange GetMaxRange() const;
};

/// The selected text of a story; false when there is no story or no range. An empty range is a caret.
class CORVANE_API Selection
{
public:
    Selection() = default;
    /// The ranges are put in order, joined where they overlap and cut to the text.
    Selection(Story const& story, std::vector<SelectionRange> ranges);

    explicit operator bool() const { return !m_ranges.empty(); }
    StoryRanges const& GetRanges() const { return m_ranges; }
    std::size_t GetRangeCount() const { return m_ranges.size(); }
    /// The number of selected glyphs.
    std::size_t GetSize() const;
    StoryRange GetMaxRange() const { return m_ranges.GetMaxRange(); }
    StoryPos GetMaxBegin() const { return GetMaxRange().GetBegin(); }

    std::vector<StoryPos> CollectIf(GlyphPredicate const& predicate) const;

private:
    StoryRanges m_ranges;
};

} // namespace Story
