#pragma once

#include "platform/geometry/Curve.h"
#include "platform/story/Numberer.h"
#include "platform/story/Position.h"

#include <mutex>
#include <unordered_map>

// A story laid out in its frames. It is a snapshot, which any thread may read. Positions are in the frame's text
// space; ComposedFrame::GetTextScale maps that to the space of the frame.
namespace Story {

/// Bits that say why a composed glyph is there.
struct CompositionFlag
{
    using Set = std::uint16_t;

    static constexpr Set FieldExpansion = 0x002;
    /// A field or filler glyph, which the characters that follow it stand in for.
    static constexpr Set Expanded = 0x004;
    static constexpr Set StoryEnd = 0x008;
    static constexpr Set FillerExpansion = 0x020;
    /// All bits that are set aside for glyphs which exist only for the layout's sake.
    static constexpr Set LayoutOnly = 0x24C;
};

struct ComposedGlyph
{
    Kernel::Counted<Glyph const> glyph;
    Kernel::Counted<GlyphAtts const> atts;
    std::size_t sourceIndex = 0; ///< Of the glyph in the story that this one is, or expands.
    CompositionFlag::Set flags = 0;
    double advance = 0;

    /// False for the characters of an expansion, which are not in the story.
    bool IsSource() const { return !(flags & (CompositionFlag::FieldExpansion | CompositionFlag::FillerExpansion)); }
    /// False for marks, breaks and control characters, which the font is not asked about.
    bool HasShape() const { return glyph->GetCharacter() >= U' ' && !IsHardBreak(*glyph); }
};

/// One line of a column. It has at least one glyph.
struct LinePart
{
    std::vector<ComposedGlyph> glyphs;
    Kernel::Counted<ParagraphAtts const> paragraphAtts;
    Geometry::Point origin; ///< The start of the baseline.
    double width = 0;
    double ascent = 0;
    double descent = 0;
    /// It lies below the last column of the last frame, and is not drawn.
    bool isOverflow = false;

    /// False when the line was wrapped.
    bool IsHardBreak() const { return ::Story::IsHardBreak(*glyphs.back().glyph); }
};

struct CORVANE_API ComposedColumn
{
    std::vector<LinePart> lines;

    /// True also when the column holds nothing but the story's closing break.
    bool empty() const;
    /// Where art text must start to cover this column, which must not be empty.
    Geometry::Point GetArtOrigin() const { return lines.front().origin; }
};

/// The outlines of consecutive glyphs that look the same, to be filled by the non-zero rule.
struct GlyphRun
{
    Kernel::Counted<Geometry::PolyCurveDbl> outline;
    Kernel::Counted<GlyphAtts const> atts;
};

class CORVANE_API ComposedFrame
{
public:
    ComposedFrame(std::vector<ComposedColumn> columns, Kernel::Affine const& textScale)
        : m_columns(std::move(columns)), m_textScale(textScale)
    {}

    std::vector<ComposedColumn> const& GetColumns() const { return m_columns; }
    Kernel::Affine const& GetTextScale() const { return m_textScale; }

    /// The box of all lines, overflow included, in the space of the frame; EmptyBox when there are none.
    Kernel::RectT<double> GetScaledTextBox() const;

    /// What is to be drawn, in order and in text space. No outline is empty.
    std::vector<GlyphRun> MakeGlyphRuns() const;

private:
    std::vector<ComposedColumn> m_columns;
    Kernel::Affine m_textScale;
};

class CORVANE_API ComposedStory : public virtual Kernel::Countable
{
public:
    explicit ComposedStory(std::vector<ComposedFrame> frames) : m_frames(std::move(frames)) {}

    /// In the order of the flow.
    ComposedFrame const& GetFrame(std::size_t index) const { return m_frames.at(index); }

    /// The text that a range of the story shows, with fields expanded.
    Kernel::String GetString(StoryRange const& range) const;

    /// Notes count from 1; any other glyph gives 0.
    int GetNoteNumber(Glyph const& note) const;
    /// One that has counted the paragraphs which end in front of the position.
    Kernel::Counted<Numberer> MakeNumberer(StoryPos const& position) const;

private:
    void Count() const;

    std::vector<ComposedFrame> m_frames;
    // Counted on the first question, so that an export asks of every note and list at the cost of one walk.
    mutable std::once_flag m_counted;
    mutable std::unordered_map<Glyph const*, int> m_noteNumbers;
    mutable std::vector<std::size_t> m_numberedBreaks; ///< In order.
};

} // namespace Story
