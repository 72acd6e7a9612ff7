/*
 * Turns laid-out lines into outlines, boxes and strings, and numbers the notes and list items of a
 * composed story. Drawing goes through MakeGlyphRuns, which skips overflow, whereas text and
 * numbering use ForEachGlyph, which includes it. The numbers come from a single walk in Count,
 * whose results the const methods share, so each of them must call Count before it reads them.
 */
#include "platform/story/ComposedStory.h"

#include "platform/kernel/Cast.h"
#include "platform/story/Font.h"
#include "platform/story/NoteGlyph.h"

namespace Story {
namespace {

/// Italics are the upright shapes, leaning by about eleven degrees.
constexpr double ItalicSlant = 0.2;

void AddOutline(ComposedGlyph const& composed, Geometry::Point pen, Geometry::PolyCurveDbl& outline)
{
    auto const& atts = *composed.atts;
    auto const width = atts.size * atts.horizontalScale;
    // The y axis points down, hence the negative slant. At size 10, scale 1.5 and italic, width is
    // 15 and the slant -3, so a point at y = -1 moves 3 to the right and 10 up.
    Kernel::Affine const placement{width, atts.italic ? -ItalicSlant * width : 0, pen.x, 0, atts.size, pen.y};
    // Each contour is a copy, so placing it leaves the font's shape alone. The glyph must have a
    // character, which AddToRuns ensures through HasShape.
    for (auto contour : Font::Get(atts.bold).GetShape(*composed.glyph->GetCharacter()).outline.GetCurves()) {
        contour.ApplyTransform(placement);
        outline.Add(std::move(contour));
    }
}

void AddToRuns(LinePart const& line, std::vector<GlyphRun>& runs)
{
    auto pen = line.origin;
    for (auto const& composed : line.glyphs) {
        if (composed.HasShape()) {
            // The last run is carried on across lines and columns for as long as the attributes
            // are equal by value.
            if (runs.empty() || *runs.back().atts != *composed.atts)
                runs.push_back({Kernel::MakeCounted<Geometry::PolyCurveDbl>(), composed.atts});
            AddOutline(composed, pen, *runs.back().outline);
        }
        // Glyphs without a shape advance the pen too, or what follows them would slide into their
        // space.
        pen.x += composed.advance;
    }
}

template <class Function>
void ForEachGlyph(std::vector<ComposedFrame> const& frames, Function function)
{
    for (auto const& frame : frames) {
        for (auto const& column : frame.GetColumns()) {
            for (auto const& line : column.lines) {
                for (auto const& composed : line.glyphs)
                    function(composed, line);
            }
        }
    }
}

} // namespace

bool ComposedColumn::empty() const
{
    // A line has at least one glyph, so front() is valid once the column is known to have lines.
    return lines.empty() || (lines.front().glyphs.front().flags & CompositionFlag::StoryEnd);
}

Kernel::RectT<double> ComposedFrame::GetScaledTextBox() const
{
    auto box = Kernel::EmptyBox;
    for (auto const& column : m_columns) {
        for (auto const& line : column.lines) {
            auto const [x, y] = line.origin;
            // A baseline at y = 100 with ascent 9 and descent 3 gives a box from 91 to 103.
            box = Kernel::UniteBoxes(box, {x, y - line.ascent, x + line.width, y + line.descent});
        }
    }
    return m_textScale.ApplyToBox(box);
}

std::vector<GlyphRun> ComposedFrame::MakeGlyphRuns() const
{
    std::vector<GlyphRun> runs;
    for (auto const& column : m_columns) {
        for (auto const& line : column.lines) {
            if (!line.isOverflow)
                AddToRuns(line, runs);
        }
    }
    // Spaces count as having a shape but may add no contour, so a run can end up with nothing to
    // fill.
    std::erase_if(runs, [](GlyphRun const& run) { return run.outline->empty(); });
    return runs;
}

Kernel::String ComposedStory::GetString(StoryRange const& range) const
{
    auto const wanted = range.GetIndices();
    std::u32string text;
    ForEachGlyph(m_frames, [&](ComposedGlyph const& composed, LinePart const&) {
        auto const character = composed.glyph->GetCharacter();
        // The characters of an expansion carry the index of their field, so a range that covers
        // the field's one glyph yields its whole expansion.
        if (character && composed.sourceIndex >= wanted.begin && composed.sourceIndex < wanted.end)
            text += *character;
    });
    return Kernel::ToUtf8(text);
}

int ComposedStory::GetNoteNumber(Glyph const& note) const
{
    Count();
    // Looked up by address: a clone of a note is a different key and gives 0.
    auto const found = m_noteNumbers.find(&note);
    return found != m_noteNumbers.end() ? found->second : 0;
}

Kernel::Counted<Numberer> ComposedStory::MakeNumberer(StoryPos const& position) const
{
    Count();
    // The number of breaks strictly in front of the position. With breaks at 4, 9 and 15, position
    // 9 gives 1 and position 10 gives 2. The binary search needs them in ascending order.
    auto const before = std::ranges::lower_bound(m_numberedBreaks, position.GetIndex()) - m_numberedBreaks.begin();
    return Kernel::MakeCounted<Numberer>(static_cast<int>(before));
}

void ComposedStory::Count() const
{
    // Threads that ask at the same time wait for the one that counts; afterwards the results are
    // no longer changed and can be read without a lock.
    std::call_once(m_counted, [this] {
        // A walk that threw leaves the question open, to be asked again from the start.
        m_noteNumbers.clear();
        m_numberedBreaks.clear();
        int notes = 0;
        ForEachGlyph(m_frames, [&](ComposedGlyph const& composed, LinePart const& line) {
            if (!composed.glyph->GetCharacter() && CachedInterfaceCast<NoteGlyph>(composed.glyph.Get()))
                m_noteNumbers.insert_or_assign(composed.glyph.Get(), ++notes);
            // Breaks within an expansion share the index of their field and are not paragraphs of
            // the story, so they must not be counted.
            if (line.paragraphAtts->numbered && composed.IsSource() && IsParagraphBreak(*composed.glyph))
                m_numberedBreaks.push_back(composed.sourceIndex);
        });
    });
}

} // namespace Story
