/*
 * Turns a story into plain UTF-8 text or into an RTF document. Both ways walk the story's
 * paragraphs in order, draw list numbers from one numberer per export and ask each glyph for its
 * text, handing on the given field source. The RTF writer fills its style table when built, then
 * gathers the body, which adds colours to the colour table as it meets them, and only at the end
 * joins header and body. Text on its way into RTF goes through one escaping function, which leaves
 * only ASCII.
 */
#include "platform/story/StoryWriters.h"

#include "platform/kernel/Cast.h"
#include "platform/kernel/Numeric.h"
#include "platform/renderer/RGB8.h"
#include "platform/story/NoteGlyph.h"
#include "platform/story/Numberer.h"
#include "platform/story/Unicode.h"

#include <array>
#include <map>
#include <set>

namespace Story {
namespace {

using Kernel::String;

// The numberer advances only for numbered paragraphs, so callers must pass paragraphs in story
// order and ask once for each. The number 3 gives "3." and a tab.
String ListLabel(Paragraph const& paragraph, Numberer& numberer)
{
    return paragraph.atts->numbered ? std::to_string(numberer.Next()) + ".\t" : "";
}

/// RTF counts in signed 16-bit units. The question mark is what a reader without Unicode shows.
String EscapeCodeUnit(char32_t unit)
{
    return "\\u" + std::to_string(static_cast<std::int16_t>(unit)) + "\\'3f";
}

String EscapeRtf(std::u32string_view text)
{
    constexpr char32_t firstSupplementary = 0x10000, highSurrogates = 0xD800, lowSurrogates = 0xDC00, half = 0x400;
    String escaped;
    for (char32_t const c : ToWrittenText(text)) {
        // These three are RTF's own syntax and need a backslash in front. The words for tab and
        // line end in a space, which readers take as the end of the word, so that letters after it
        // do not join it. Characters beyond 16 bits become a surrogate pair: U+1F600 gives 0xD83D
        // and 0xDE00. The low half needs no subtraction, since 0x10000 is a multiple of 0x400.
        if (c == U'\\' || c == U'{' || c == U'}')
            escaped += {'\\', static_cast<char>(c)};
        else if (c == U'\t')
            escaped += "\\tab ";
        else if (c == LineSeparator)
            escaped += "\\line ";
        else if (c >= firstSupplementary)
            escaped += EscapeCodeUnit(highSurrogates + (c - firstSupplementary) / half) +
                       EscapeCodeUnit(lowSurrogates + c % half);
        else if (c > U'~')
            escaped += EscapeCodeUnit(c);
        else
            escaped += static_cast<char>(c);
    }
    return escaped;
}

/// The style that the writer puts first, which readers take for their default paragraph style.
constexpr std::u32string_view DefaultStyleName = U"Normal";

/// A style's name as the style sheet can hold it and readers keep it: the semicolon would end it, a name holds no line
/// or tab, and readers drop the white space at its ends.
std::u32string ToStyleSheetName(std::string_view name)
{
    std::u32string written;
    for (char32_t const c : ToWrittenText(Kernel::ToUtf32(name))) {
        if (c == U'\t' || c == LineSeparator)
            written += U' ';
        else if (c != U';')
            written += c;
    }
    // Trimming comes last, because a tab or line separator at an end has by now become a space.
    return Kernel::ToUtf32(Trim(Kernel::ToUtf8(written)));
}

/// The style sheet's names, in the order of the styles. A name that had to change, or that readers would take for the
/// default style's, takes a number where it would meet another or be empty, so that distinct styles keep distinct
/// names.
std::vector<std::u32string> GetStyleSheetNames(StyleSheet const& styles)
{
    std::vector<std::u32string> names;
    std::vector<bool> changed;
    std::set<std::u32string> taken = {std::u32string(DefaultStyleName)};
    // The first pass reserves every name that stays as it is, so that a changed name earlier in
    // the sheet cannot claim it. With styles "A;" and "A", the second keeps "A" and the first
    // becomes "A 2".
    for (auto const& style : styles) {
        names.push_back(ToStyleSheetName(style->GetName()));
        changed.push_back(Kernel::ToUtf8(names.back()) != style->GetName() || names.back() == DefaultStyleName);
        if (!changed.back())
            taken.insert(names.back());
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto const base = names[i];
        // Each try starts again from the base, so a taken "A 2" leads to "A 3" and not to "A 2 3".
        // A changed name that is free and not empty is kept without a number; one made only of
        // semicolons becomes "2".
        for (int number = 2; changed[i] && (names[i].empty() || taken.contains(names[i])); ++number)
            names[i] = base + (base.empty() ? U"" : U" ") + Kernel::ToUtf32(std::to_string(number));
        taken.insert(names[i]);
    }
    return names;
}

/// Readers take a paragraph as left to right unless told.
String Direction(std::u32string_view text)
{
    return IsRightToLeft(text) ? "\\rtlpar" : "";
}

/// A control word whose parameter must be positive.
String Measure(char const* word, double value)
{
    // Adding a half before rounding down rounds to the nearest whole number, so 20.5 gives 21. The
    // upper limit is applied before the conversion to an integer, which a huge value would
    // overflow; the lower one turns 0 into 1.
    constexpr double largest = std::numeric_limits<std::int16_t>::max();
    return word + std::to_string(std::max(1, Kernel::FloorToInt(std::min(value + 0.5, largest))));
}

/// Writes the body first, since that decides which colours the header must list.
class RtfWriter
{
public:
    RtfWriter(StyleSheet const& styles, FieldDataSource const* fields, double xScale, double yScale)
        : m_fields(fields), m_xScale(xScale), m_yScale(yScale)
    {
        auto const names = GetStyleSheetNames(styles);
        for (auto const& style : styles) {
            // Numbers start at 1 because \s0 is the default style in the header. The map's size
            // doubles as the index into the names, which relies on the styles having distinct
            // names.
            auto const word = "\\s" + std::to_string(m_styleWords.size() + 1);
            m_styleTable += "{" + word + " " + EscapeRtf(names[m_styleWords.size()]) + ";}";
            // Keyed by the style's own name, not the adapted one, since that is what paragraphs
            // refer to.
            m_styleWords[style->GetName()] = word;
        }
    }

    String Write(Story const& story)
    {
        Numberer numberer;
        for (auto const& paragraph : story.GetParagraphs()) {
            // Leaves out the break that ends the paragraph, which \par stands for below.
            SelectionRange const text{paragraph.range.begin, paragraph.range.end - 1};
            // \pard and \plain drop what the previous paragraph set. A style name that is not in
            // the style sheet yields an empty word, so the paragraph falls back to the default
            // style. The space ends the last control word.
            m_body += "\\pard\\plain" + Direction(GetText(story, text)) + m_styleWords[paragraph.atts->styleName] + " ";
            m_body += EscapeRtf(Kernel::ToUtf32(ListLabel(paragraph, numberer)));
            for (auto const& run : story.GetAttributeRuns(text))
                WriteRun(story, run);
            m_body += "\\par\n";
        }
        // Must come after the loop, which fills the colour table. The lone semicolon that opens
        // that table is entry 0, the reader's automatic colour.
        return "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\n{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}\n{\\colortbl;" +
               m_colourTable + "}\n{\\stylesheet{\\s0 " + EscapeRtf(DefaultStyleName) + ";}" + m_styleTable + "}\n" +
               m_body + "}\n";
    }

private:
    std::u32string GetText(Story const& story, SelectionRange const& range) const
    {
        std::u32string text;
        for (auto index = range.begin; index < range.end; ++index)
            text += story.GetGlyph(index).GetText(m_fields);
        return text;
    }

    void WriteRun(Story const& story, AttributeRun const& run)
    {
        // The braces confine the run's formatting, so nothing has to be switched off after it.
        m_body += "{" + Format(*run.atts) + " ";
        for (auto index = run.range.begin; index < run.range.end; ++index) {
            auto const& glyph = story.GetGlyph(index);
            // A note is written as an automatic number in the text, followed by a footnote group
            // that repeats the number before the note's text. \plain keeps the run's formatting
            // out of the note.
            if (auto const* const note = CachedInterfaceCast<NoteGlyph>(&glyph)) {
                auto const text = Kernel::ToUtf32(note->GetNote());
                m_body += "{\\super\\chftn}{\\footnote\\pard\\plain" + Direction(text) + "{\\super\\chftn} " +
                          EscapeRtf(text) + "}";
            } else {
                m_body += EscapeRtf(glyph.GetText(m_fields));
            }
        }
        m_body += "}";
    }

    String Format(GlyphAtts const& atts)
    {
        constexpr double halfPoints = 2, percent = 100;
        // RTF gives font sizes in half points: a size of 24 at a vertical scale of 2 is 12 points,
        // written as \fs24.
        auto words = Measure("\\fs", atts.size / m_yScale * halfPoints);
        // The size carries only the vertical scale, so a differing horizontal one shows as a
        // stretch of the characters: a horizontalScale of 1 with scales of 1 across and 2 down
        // gives 200 percent.
        if (double const stretch = atts.horizontalScale * m_yScale / m_xScale; stretch != 1)
            words += Measure("\\charscalex", stretch * percent);
        words += String(atts.bold ? "\\b" : "") + (atts.italic ? "\\i" : "");
        // Without a fill, or with one that yields no colour, no colour word is written and the
        // text keeps the automatic colour.
        if (atts.fill && atts.fill->GetColour())
            words += "\\cf" + std::to_string(GetColourNumber(*atts.fill->GetColour()));
        return words;
    }

    std::size_t GetColourNumber(Renderer::Colour const& colour)
    {
        auto const rgb = Renderer::ToRGB8(colour);
        // The number is worked out before the insertion, and a new colour is appended to the table
        // at once, so numbers and table positions stay in step. Red, blue, red gives 1, 2, 1.
        // Colours that are equal once converted share an entry.
        auto const [entry, isNew] = m_colours.try_emplace(rgb, m_colours.size() + 1);
        if (isNew)
            Kernel::AppendFormatVT(m_colourTable, "\\red%1\\green%2\\blue%3;",
                                   {std::to_string(rgb[0]), std::to_string(rgb[1]), std::to_string(rgb[2])});
        return entry->second;
    }

    // Not owned; it has to outlive the writer.
    FieldDataSource const* m_fields;
    double m_xScale;
    double m_yScale;
    std::map<String, String> m_styleWords;
    std::map<std::array<int, 3>, std::size_t> m_colours;
    String m_styleTable;
    String m_colourTable;
    String m_body;
};

} // namespace

String StoryToText(Story const& story, FieldDataSource const* fields)
{
    std::u32string text;
    Numberer numberer;
    for (auto const& paragraph : story.GetParagraphs()) {
        text += Kernel::ToUtf32(ListLabel(paragraph, numberer));
        // The last paragraph's range takes in the closing break, which is not the client's text.
        // For the text "ab" the range ends at 3 and the loop stops at 2.
        for (auto index = paragraph.range.begin; index < std::min(paragraph.range.end, story.GetLength()); ++index)
            text += story.GetGlyph(index).GetText(fields);
    }
    text = ToWrittenText(text);
    // Line breaks within a paragraph come out the same as paragraph ends.
    std::ranges::replace(text, LineSeparator, ParagraphBreak);
    return Kernel::ToUtf8(text);
}

String StoryToRtf(Story const& story, StyleSheet const& styles, FieldDataSource const* fields, double xScale,
                  double yScale)
{
    // Each call needs a new writer, since body and tables only ever grow.
    return RtfWriter(styles, fields, xScale, yScale).Write(story);
}

} // namespace Story
