/*
 * Text becomes lines in three stages. Each paragraph is expanded into measured glyphs, FitLine and
 * MakeLine cut as many of them as suit the current column, and Composer stacks the resulting lines
 * from column to column. The free space of each column and the index of the current one carry over
 * between paragraphs, so paragraphs must be added in story order. Finish then hands the filled
 * columns back, grouped by frame, and leaves the composer spent.
 */
#include "platform/story/Composer.h"

#include "platform/kernel/Cast.h"
#include "platform/story/Font.h"
#include "platform/story/Story.h"

#include <span>

namespace Story {
namespace {

// Right and bottom edge of the column of an ArtFrame: there only hard breaks end a line, and no
// line overflows.
constexpr double Unbounded = std::numeric_limits<double>::infinity();
/// Text that fills a column exactly must fit whatever the rounding.
constexpr double FitTolerance = 1e-6;
constexpr double TabWidthInEms = 2;

using GlyphSpan = std::span<ComposedGlyph const>;

// Fills in the advance of a glyph. At 0.5 em, size 12 and a horizontal scale of 2 it is 0.5 * 12 *
// 2 = 12. A glyph with no shape that is not a tab takes no width.
ComposedGlyph Measure(ComposedGlyph composed)
{
    auto const& atts = *composed.atts;
    auto const character = composed.glyph->GetCharacter();
    auto const ems = composed.HasShape()  ? Font::Get(atts.bold).GetShape(*character).advance
                     : character == U'\t' ? TabWidthInEms
                                          : 0;
    composed.advance = ems * atts.size * atts.horizontalScale;
    return composed;
}

/// The paragraph's glyphs, with each field and filler glyph followed by its text.
std::vector<ComposedGlyph> Expand(Story const& story, SelectionRange paragraph, FieldDataSource const* fields)
{
    std::vector<ComposedGlyph> glyphs;
    for (auto index = paragraph.begin; index < paragraph.end; ++index) {
        auto const& glyph = story.GetGlyph(index);
        auto const& atts = story.GetGlyphAtts(index);
        if (!IsFieldGlyph(glyph) && !IsFillerTextGlyph(glyph)) {
            glyphs.push_back(Measure({&glyph, atts, index}));
            continue;
        }
        // The field's own glyph stays in the list, unmeasured, ahead of its text. All of them
        // carry the same story index: a field at 5 that reads "12" gives three entries with index
        // 5.
        glyphs.push_back({&glyph, atts, index, CompositionFlag::Expanded});
        auto const flag = IsFieldGlyph(glyph) ? CompositionFlag::FieldExpansion : CompositionFlag::FillerExpansion;
        for (char32_t const character : glyph.GetText(fields))
            glyphs.push_back(Measure({Glyph::ForCharacter(character), atts, index, flag}));
    }
    // Only a range that reaches past the story's length gets here, so the flag marks the last
    // glyph of the final paragraph. Such a range must not be empty, since back() needs an element.
    if (paragraph.end > story.GetLength())
        glyphs.back().flags |= CompositionFlag::StoryEnd;
    return glyphs;
}

/// How many of the glyphs go on a line: at least one. Spaces may hang over its end.
std::size_t FitLine(GlyphSpan glyphs, double width)
{
    // Number of glyphs up to and including the latest space, tab or hyphen; 0 while there is none.
    std::size_t lastOpportunity = 0;
    double used = 0;
    for (std::size_t count = 0; count < glyphs.size(); ++count) {
        auto const& composed = glyphs[count];
        if (IsHardBreak(*composed.glyph))
            return count + 1;
        auto const character = composed.glyph->GetCharacter();
        bool const isSpace = character == U' ' || character == U'\t';
        // Only a glyph with width that follows other width can break the line, which is why count
        // is at least 1 here. With width 10 and advances 4, 3 (a space), 4, the third glyph would
        // reach 11, so the line takes 2 glyphs. Without a break opportunity the word is cut just
        // before the glyph that does not fit.
        if (!isSpace && used > 0 && composed.advance > 0 && used + composed.advance > width + FitTolerance)
            return lastOpportunity > 0 ? lastOpportunity : count;
        used += composed.advance;
        if (isSpace || character == U'-')
            lastOpportunity = count + 1;
    }
    return glyphs.size();
}

// The width includes spaces that hang over the end, so it can exceed the column's. The tallest
// ascent and the deepest descent may come from different glyphs.
LinePart MakeLine(GlyphSpan glyphs, double width)
{
    LinePart line;
    for (auto const& composed : glyphs.first(FitLine(glyphs, width))) {
        auto const& font = Font::Get(composed.atts->bold);
        line.glyphs.push_back(composed);
        line.width += composed.advance;
        line.ascent = std::max(line.ascent, font.GetAscent() * composed.atts->size);
        line.descent = std::max(line.descent, font.GetDescent() * composed.atts->size);
    }
    return line;
}

/// Fills the columns of a flow with lines, one after the other.
class Composer
{
public:
    // Keeps a reference to the frames, which must outlive the composer.
    explicit Composer(std::vector<FlowFrame> const& frames) : m_frames(frames)
    {
        for (std::size_t index = 0; index < frames.size(); ++index)
            AddColumns(index);
    }

    // Each pass either consumes at least one glyph or moves to a later column, so the loop ends.
    // An empty paragraph adds nothing.
    void AddParagraph(GlyphSpan glyphs, Kernel::Counted<ParagraphAtts const> const& atts)
    {
        while (!glyphs.empty()) {
            // Throws if the frames gave no column at all.
            auto& column = m_columns.at(m_current);
            auto line = MakeLine(glyphs, column.space.Width());
            // Lifts the first line so that its baseline, not its top, lies on the origin: with the
            // origin at 100 and an ascent of 9, top becomes 91 and the baseline 91 + 9 = 100.
            if (column.startsAtBaseline && column.composed.lines.empty())
                column.space.top -= line.ascent;
            auto const bottom = column.space.top + line.ascent + line.descent;
            line.isOverflow = bottom > column.space.bottom + FitTolerance;
            // The glyphs are not consumed yet, so the line is made anew for the width of the next
            // column. The last column keeps its overflowing lines.
            if (line.isOverflow && m_current + 1 < m_columns.size()) {
                ++m_current;
                continue;
            }
            line.origin = {column.space.left, column.space.top + line.ascent};
            line.paragraphAtts = atts;
            column.space.top = bottom;
            // Must come before the line is moved from below, as it needs the line's glyph count.
            glyphs = glyphs.subspan(line.glyphs.size());
            column.composed.lines.push_back(std::move(line));
        }
    }

    // Stays false if the last frame gave no columns; composition then goes on to its other end
    // condition.
    bool HasBegunLastFrame() const
    {
        return m_current < m_columns.size() && m_columns[m_current].frame + 1 == m_frames.size() &&
               !m_columns[m_current].composed.lines.empty();
    }

    // Walks frames and columns in step, relying on the columns having been added in frame order. A
    // frame without columns still gets an entry, so indices match those of the flow. It moves the
    // lines out, so call it once, last.
    Kernel::Counted<ComposedStory const> Finish()
    {
        std::vector<ComposedFrame> frames;
        auto column = m_columns.begin();
        for (std::size_t index = 0; index < m_frames.size(); ++index) {
            std::vector<ComposedColumn> columns;
            for (; column != m_columns.end() && column->frame == index; ++column)
                columns.push_back(std::move(column->composed));
            frames.emplace_back(std::move(columns), m_frames[index].textScale);
        }
        return Kernel::MakeCounted<ComposedStory>(std::move(frames));
    }

private:
    struct Column
    {
        std::size_t frame = 0;
        Kernel::RectT<double> space; ///< What is still free.
        bool startsAtBaseline = false;
        ComposedColumn composed;
    };

    // Columns are kept in the text's own units, so the frame's geometry is divided by its text
    // scale: at a scale of 2, a column 100 wide offers 50. A frame of neither kind adds no column.
    void AddColumns(std::size_t index)
    {
        auto const toTextSpace = InverseAffineParams(m_frames[index].textScale);
        if (auto const* const frame = CachedInterfaceCast<ColumnFrame>(m_frames[index].frame)) {
            for (auto const& rect : frame->GetColumns())
                m_columns.push_back({index, toTextSpace.ApplyToBox(rect)});
        } else if (auto const* const art = CachedInterfaceCast<ArtFrame>(m_frames[index].frame)) {
            auto const origin = toTextSpace.Apply(art->GetOrigin());
            m_columns.push_back({index, {origin.x, origin.y, Unbounded, Unbounded}, true});
        }
    }

    std::vector<FlowFrame> const& m_frames;
    std::vector<Column> m_columns;
    std::size_t m_current = 0;
};

} // namespace

Kernel::Counted<ComposedStory const> Compose(Story const& story, std::vector<FlowFrame> const& frames,
                                             FieldDataSource const* fields, CompositionEndConditions const& conditions)
{
    Composer composer(frames);
    for (auto const& paragraph : story.GetParagraphs()) {
        // The expanded glyphs are a temporary that lives until the call returns; the lines hold
        // copies of them.
        composer.AddParagraph(Expand(story, paragraph.range, fields), paragraph.atts);
        // Tested after the paragraph is laid out, so paragraphs are always whole. With an end of
        // 30 and paragraphs 0 to 20 and 20 to 45, both are composed.
        if (paragraph.range.end >= conditions.end || (conditions.lastFrameBegun && composer.HasBegunLastFrame()))
            break;
    }
    return composer.Finish();
}

} // namespace Story
