/*
 * Turns a story into the body of an XHTML page. ExportStory walks the paragraphs, their attribute
 * runs and their glyphs, and each step appends to m_body, while notes collect in m_notes until the
 * end. Pins go out through a callback that comes back into WriteImage or WritePinnedStory, so
 * story writing is recursive. The finished page and its images pass through the virtual
 * AddDocument and AddImage, which here make a single file and which a derived class can redirect.
 */
#include "platform/epub/HtmlExporter.h"

#include "platform/epub/Markup.h"
#include "platform/kernel/Cast.h"
#include "platform/kernel/Numeric.h"
#include "platform/renderer/RGB8.h"
#include "platform/story/NoteGlyph.h"
#include "platform/story/Unicode.h"

namespace EPub {
namespace {

using Kernel::String;

// Each level of pinned stories puts several more calls on the stack, so the nesting is bounded.
constexpr int MaxPinDepth = 32;

// The search resumes behind the inserted text, so a replacement that contains the sought text is
// not replaced again. The sought text must not be empty: it would match everywhere and the loop
// would not end.
String ReplaceAll(String text, std::string_view from, std::string_view to)
{
    for (auto at = text.find(from); at != String::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Escaping comes first; the other way round, the inserted line breaks would be escaped themselves.
String EscapeText(std::u32string_view text)
{
    return ReplaceAll(Escape(Kernel::ToUtf8(Story::ToWrittenText(text))), Kernel::ToUtf8({&Story::LineSeparator, 1}),
                      "<br/>");
}

/// Readers take a paragraph as left to right unless told.
String GetDirection(std::u32string_view text)
{
    return Story::IsRightToLeft(text) ? R"( dir="rtl")" : "";
}

/// HTML takes a style element literally and XML does not, so the rules go where both do, and must not end it early.
/// A backslash before a character that is not a hexadecimal digit is a CSS escape of that character, which keeps the
/// rules' strings as they were for both readers.
String EmbedStyleSheet(String const& rules)
{
    // Cleaning has to precede the replacements: it removes characters, and the pieces on either
    // side could join into one of these sequences.
    auto const safe = ReplaceAll(ReplaceAll(CleanStyleSheet(rules), "</", "<\\/"), "]]>", "]]\\>");
    return "<style>/*<![CDATA[*/\n" + safe + "\n/*]]>*/</style>\n";
}

/// The size that most of the text has. The reader chooses how large that is shown.
double GetBodySize(Story::Story const& story)
{
    std::map<double, std::size_t> glyphsBySize;
    for (auto const& run : story.GetAttributeRuns(story.GetAll().GetIndices())) {
        if (run.atts->size > 0)
            glyphsBySize[run.atts->size] += run.range.size();
    }
    // The map is ordered by size, so of two equally common sizes the smaller wins. With no
    // positive size the result is 1, which callers can still divide by.
    auto const most = std::ranges::max_element(glyphsBySize, {}, [](auto const& entry) { return entry.second; });
    return most != glyphsBySize.end() ? most->first : 1;
}

/// Only what departs from plain text, so that the style sheets decide the rest.
String GetInlineStyle(Story::GlyphAtts const& atts, double bodySize)
{
    String style = String(atts.bold ? "font-weight:bold;" : "") + (atts.italic ? "font-style:italic;" : "");
    // Rounds to a whole percentage: size 18 in a body of 12 gives 150%. The body size itself gives
    // 100 and needs no rule, and a size of zero or less is passed over.
    if (int const percent = Kernel::FloorToInt(atts.size / bodySize * 100 + 0.5); percent > 0 && percent != 100)
        style += "font-size:" + std::to_string(percent) + "%;";
    auto const colour = atts.fill ? atts.fill->GetColour() : std::nullopt;
    if (auto const rgb = Renderer::ToRGB8(colour.value_or(Renderer::Colour())); rgb != std::array{0, 0, 0})
        style +=
            Markup("color:rgb(%1,%2,%3);", {std::to_string(rgb[0]), std::to_string(rgb[1]), std::to_string(rgb[2])});
    return style;
}

// MakePage sets the book's language on the whole page, so a run names its own only where the tag
// differs. HTML reads the first attribute and XML the second.
String GetRunAttributes(Story::GlyphAtts const& atts, double bodySize, Story::Language const* bookLanguage)
{
    auto const style = GetInlineStyle(atts, bodySize);
    auto attributes = style.empty() ? "" : Markup(R"( style="%1")", {style});
    if (atts.language && GetLanguageTag(atts.language) != GetLanguageTag(bookLanguage))
        attributes += Markup(R"( lang="%1" xml:lang="%1")", {GetLanguageTag(atts.language)});
    return attributes;
}

} // namespace

// Starts a new set of stories, because links and the rule of writing a story once hold within one
// document. Notes from pinned stories also end up in the one section behind the text. The
// exchanges leave both buffers empty for the next document.
bool HtmlExporter::ExportStory(Story::Story const& story, String const& documentName)
{
    m_stories = {&story};
    WriteStory(story);
    if (!m_notes.empty())
        m_body += Markup("<h2>%1</h2>\n", {Localise(StringKey::Notes, "Notes")}) + std::exchange(m_notes, {});
    return AddDocument(documentName, std::exchange(m_body, {}));
}

void HtmlExporter::WriteImage(Kernel::Bytes const& png, String const& description)
{
    m_body += Markup(R"(<img src="%1" alt="%2"/>)", {AddImage(png), ToWrittenValue(description)});
    m_lineIsBlank = false;
}

void HtmlExporter::WritePinnedStory(Story::Story const& story)
{
    // The depth is tested before the insertion, so a story refused for its depth is not marked as
    // written and can still appear through a pin further out.
    if (m_pinDepth == MaxPinDepth || !m_stories.insert(&story).second)
        return;
    ++m_pinDepth;
    m_body += "<div class=\"pinned\">\n";
    WriteStory(story);
    m_body += "</div>\n";
    --m_pinDepth;
}

void HtmlExporter::WriteStory(Story::Story const& story)
{
    double const bodySize = GetBodySize(story);
    bool inList = false;
    for (auto const& paragraph : story.GetParagraphs()) {
        bool const numbered = paragraph.atts->numbered;
        // Only the first paragraph of a list asks for a number; the reader counts on from there.
        // If the numberer answers 4, the items show 4, 5, 6.
        if (numbered && !inList) {
            auto const numberer = m_callbacks.getNumberer({story, paragraph.range.begin});
            m_body += Markup("<ol start=\"%1\">\n", {std::to_string(numberer ? numberer->Next() : 1)});
        } else if (inList && !numbered) {
            m_body += "</ol>\n";
        }
        inList = numbered;
        m_body += numbered ? "<li>" : "";
        WriteParagraph(story, paragraph, bodySize);
        m_body += numbered ? "</li>\n" : "";
    }
    m_body += inList ? "</ol>\n" : "";
}

// The direction depends on the whole text and is known only once that has been written. So the tag
// is begun without it, and the attribute is inserted at the remembered offset, right behind the
// tag's name. That offset holds because the content in between is only appended.
void HtmlExporter::WriteParagraph(Story::Story const& story, Story::Paragraph const& paragraph, double bodySize)
{
    auto const& styleName = paragraph.atts->styleName;
    auto const start = m_body.size();
    // Different style names can share a class name, so the second attribute carries the name in a
    // form that keeps them apart.
    m_body += styleName.empty() ? "<p>"
                                : Markup(R"(<p class="%1" %2="%3">)",
                                         {ToClassName(styleName), ExactStyleAttribute, ToExactName(styleName)});
    m_written.clear();
    m_lineIsBlank = true;
    Pins deferred;
    // The paragraph's last position is left out of the text, so the range must hold at least one.
    Story::SelectionRange const text{paragraph.range.begin, paragraph.range.end - 1};
    for (auto const& run : story.GetAttributeRuns(text)) {
        auto const attributes = GetRunAttributes(*run.atts, bodySize, m_settings.language);
        m_body += attributes.empty() ? "" : "<span" + attributes + ">";
        WriteGlyphs(story, run.range, deferred);
        m_body += attributes.empty() ? "" : "</span>";
    }
    // The runs stop short of this position, so a target on it would otherwise be lost.
    WriteTargets({story, text.end});
    m_body.insert(start + std::string_view("<p").size(), GetDirection(m_written));
    m_body += m_lineIsBlank ? "<br/></p>\n" : "</p>\n"; // a line with nothing on it would collapse
    // A pinned story is a block, which a paragraph cannot contain. Writing it also resets
    // m_written and m_lineIsBlank, so both must have been used by now.
    for (auto const* pin : deferred)
        m_callbacks.handlePin(*pin);
}

// A target without an anchor is a page break, which carries its page number as a label. For an
// anchor the second argument goes unused.
void HtmlExporter::WriteTargets(Story::StoryPos const& position)
{
    for (auto const* target : m_registry.GetTargetsAt(position)) {
        m_body += Markup(target->anchor
                             ? R"(<a id="%1"></a>)"
                             : R"(<span id="%1" epub:type="pagebreak" role="doc-pagebreak" aria-label="%2"></span>)",
                         {target->id, target->pageNumber});
    }
}

void HtmlExporter::WriteGlyphs(Story::Story const& story, Story::SelectionRange range, Pins& deferred)
{
    // Characters are written a stretch at a time, up to the next target or glyph of another kind: the markup of a
    // stretch is that of its characters one after the other.
    std::u32string characters;
    for (auto index = range.begin; index < range.end;) {
        WriteTargets({story, index});
        // Searching from the next index makes every stretch at least one glyph long, even with a
        // target at the present one. In a range from 0 to 10 with a target at 4, the stretches are
        // 0 to 4 and 4 to 10.
        auto const stretchEnd = std::min(range.end, m_registry.FindNextTarget({story, index + 1}));
        for (; index < stretchEnd; ++index) {
            if (auto const character = story.GetGlyph(index).GetCharacter()) {
                characters += *character;
                continue;
            }
            // The characters collected so far must go out before the glyph, or the two would
            // change places.
            m_body += WriteText(std::exchange(characters, {}));
            // Writing it may register targets.
            WriteGlyph({story, index++}, deferred);
            break;
        }
        m_body += WriteText(std::exchange(characters, {}));
    }
}

void HtmlExporter::WriteGlyph(Story::StoryPos const& position, Pins& deferred)
{
    auto const& glyph = position.GetGlyph();
    if (auto const* const field = CachedInterfaceCast<Story::FieldGlyph>(&glyph)) {
        WriteField(*field, position);
    } else if (auto const* const note = CachedInterfaceCast<Story::NoteGlyph>(&glyph)) {
        WriteNote(note->GetNote(), m_callbacks.getNoteNumber(glyph, position));
    } else if (auto const* const pin = CachedInterfaceCast<Story::PinInterface>(&glyph)) {
        // An image is written at once, to keep its place in the line; any other pin waits until
        // WriteParagraph has closed the paragraph.
        if (m_callbacks.writesPinAsImage(*pin))
            m_callbacks.handlePin(*pin);
        else
            deferred.push_back(pin);
    } else {
        m_body += WriteText(glyph.GetText(nullptr));
    }
}

// Records the text for the paragraph's direction and returns the markup without appending it, so
// that WriteField can still wrap it in a link.
String HtmlExporter::WriteText(std::u32string_view text)
{
    m_written += text;
    auto const written = Story::ToWrittenText(text);
    // Text that ends in a line separator opens a new, blank line, for which WriteParagraph adds
    // another break. Empty text changes nothing and leaves the earlier answer.
    if (!written.empty())
        m_lineIsBlank = written.back() == Story::LineSeparator;
    return EscapeText(written);
}

void HtmlExporter::WriteField(Story::FieldGlyph const& field, Story::StoryPos const& position)
{
    auto const text = WriteText(Kernel::ToUtf32(m_callbacks.getFieldText(field, position)));
    auto const* const reference = CachedInterfaceCast<Story::CrossReferenceGlyph>(&field);
    auto const* const target = reference ? m_registry.FindAnchor(*reference) : nullptr;
    // A story that has not been begun may never be, and the link would lead nowhere.
    bool const isLink = target && m_stories.contains(&target->position.GetStory());
    m_body += isLink ? Markup(R"(<a href="#%1">)", {target->id}) + text + "</a>" : text;
}

// The identifier comes from a counter that runs on through all documents, while the reader sees
// the given number. The reference and the note link to each other. The note's text bypasses
// WriteText, so it gets a direction of its own and does not sway the paragraph's.
void HtmlExporter::WriteNote(String const& note, int number)
{
    // Each story numbers its own notes, so the number cannot serve as the identifier.
    auto const id = std::to_string(++m_noteCount);
    auto const label = std::to_string(number);
    auto const text = Kernel::ToUtf32(note);
    m_body +=
        Markup(R"(<sup><a id="ref%1" href="#note%1" epub:type="noteref" role="doc-noteref">%2</a></sup>)", {id, label});
    m_lineIsBlank = false;
    m_notes += Markup(R"(<aside id="note%1" epub:type="footnote" role="doc-footnote"><p)", {id}) + GetDirection(text) +
               Markup(R"(><a href="#ref%1">%2</a> )", {id, label}) + EscapeText(text) + "</p></aside>\n";
}

String HtmlExporter::Localise(char const* key, char const* fallback) const
{
    auto text = ToWrittenValue(m_callbacks.getLocalisedString(key, m_settings.language, fallback).ToString());
    // A translation with nothing left to show gives way to the fallback, so headings and
    // descriptions do not come out empty.
    return text.empty() ? fallback : text;
}

// Title, author and language are escaped here, but head and body are inserted as they stand and
// must be finished markup. The head follows the built-in style, so the book's own rules for
// paragraphs win over it.
String HtmlExporter::MakePage(String const& head, String const& body) const
{
    auto page = Markup(R"(<!DOCTYPE html>
<html xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops" lang="%1" xml:lang="%1">
<head>
<meta charset="UTF-8"/>
<title>%2</title>
<style>p { white-space: pre-wrap; overflow-wrap: break-word }</style>
)",
                       {GetLanguageTag(m_settings.language), m_settings.title});
    if (!m_settings.author.empty())
        page += Markup("<meta name=\"author\" content=\"%1\"/>\n", {m_settings.author});
    return page + head + "</head>\n<body>\n" + body + "</body>\n</html>\n";
}

// Writes to the file at once, so a second story would append a second page to it.
bool HtmlExporter::AddDocument(String const&, String const& body)
{
    String head;
    for (auto const& sheet : m_settings.styleSheets)
        head += EmbedStyleSheet(sheet->content);
    return WriteToFile(Kernel::AsBytes(MakePage(head, body)));
}

// The image travels inside the page as a data URL, which keeps the file self-contained.
String HtmlExporter::AddImage(Kernel::Bytes const& png)
{
    return "data:image/png;base64," + ToBase64(png);
}

} // namespace EPub
