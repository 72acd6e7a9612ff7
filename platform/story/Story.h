#pragma once

#include "platform/kernel/Rollback.h"
#include "platform/story/Delta.h"
#include "platform/story/Passage.h"
#include "platform/story/Position.h"

namespace Story {

class EditLog;

/// A paragraph; its range includes the break that ends it.
struct Paragraph
{
    SelectionRange range;
    Kernel::Counted<ParagraphAtts const> atts;
};

/// Consecutive glyphs that look the same.
struct AttributeRun
{
    SelectionRange range;
    Kernel::Counted<GlyphAtts const> atts;
};

/// Formatted text. It always ends in a paragraph break that is not part of the client's text and cannot be removed,
/// so that even an empty story has attributes. Indices run from 0 to GetLength, where that break stands.
class CORVANE_API Story : public Kernel::Serialisable
{
    CORVANE_SERIALISABLE(Story)

    /// Empty attributes stand for the defaults.
    explicit Story(GlyphString const& text = {}, Kernel::Counted<GlyphAtts const> const& atts = {},
                   Kernel::Counted<ParagraphAtts const> const& paragraphAtts = {});

    std::size_t GetLength() const { return m_front.size() + m_back.size() - 1; }
    StoryPos gbegin() const { return {*this, 0}; }
    StoryPos gend() const { return {*this, GetLength()}; }
    /// The text without, and with, the closing break.
    StoryRange GetClientAll() const { return {*this, {0, GetLength()}}; }
    StoryRange GetAll() const { return {*this, {0, GetLength() + 1}}; }
    /// The closing break cannot be selected, but is formatted with the text in front of it.
    StoryRange WithClosingBreak(StoryRange const& range) const;

    Glyph const& GetGlyph(std::size_t index) const { return *At(index).glyph; }
    Glyph& GetMutableGlyph(std::size_t index) { return *At(index).glyph; }
    Kernel::Counted<GlyphAtts const> const& GetGlyphAtts(std::size_t index) const { return At(index).atts; }
    std::vector<AttributeRun> GetAttributeRuns(SelectionRange range) const;
    Paragraph GetParagraph(std::size_t index) const;
    std::vector<Paragraph> GetParagraphs() const;

    /// Where that very glyph stands now. The search spreads from the last edit, so a series of edits that moves
    /// through the text finds all its glyphs in one pass.
    std::optional<std::size_t> Find(Glyph const& glyph) const;

    /// No glyph that the story has ever held draws further than this from its place on the line.
    double GetGlyphReach() const { return m_glyphReach; }
    /// Differs after every edit.
    std::uint64_t GetRevision() const { return m_revision; }

    /// Returns the range of the new text. Without attributes it takes those of the text that it replaces, or at a
    /// caret those in front of it.
    StoryRange ReplaceText(StoryRange const& range, GlyphString const& text, Kernel::Counted<GlyphAtts const> atts = {},
                           Kernel::Counted<ParagraphAtts const> paragraphAtts = {});

    /// Formats the glyphs of the range and every paragraph that it touches.
    void FormatText(StoryRange const& range, Delta const& delta);
    /// Formats only the glyphs. The function is asked once for those that share their attributes.
    void FormatGlyphs(SelectionRange range,
                      std::function<Kernel::Counted<GlyphAtts const>(GlyphAtts const&)> const& format);

    /// The same text in glyphs of its own. Its tables of contents are new ones.
    Kernel::Counted<Story> Clone() const;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    friend class EditLog;
    friend class GlyphSink;

    FormattedGlyph const& At(std::size_t index) const;
    Passage Copy(SelectionRange range) const;
    /// Within the room that both halves have: it cannot fail.
    void MoveGap(std::size_t index) noexcept;
    static void Reserve(std::vector<FormattedGlyph>& half, std::size_t size);
    /// The one way in which the text changes. Refuses to leave the story or to lose the closing break.
    bool Splice(std::size_t index, std::size_t count, Passage const& passage);

    // A gap buffer: the glyphs in front of the last edit, and those behind it from the last one backwards.
    std::vector<FormattedGlyph> m_front;
    std::vector<FormattedGlyph> m_back;
    std::uint64_t m_revision = 0;
    double m_glyphReach = 0;
    EditLog* m_log = nullptr;
};

/// Builds formatted text glyph by glyph and puts it at the end of a story.
class CORVANE_API GlyphSink
{
public:
    explicit GlyphSink(Story& story) : m_story(story) {}

    void SetGlyphAtts(Kernel::Counted<GlyphAtts const> atts) { m_atts = std::move(atts); }
    void SetParagraphAtts(Kernel::Counted<ParagraphAtts const> atts) { m_paragraphAtts = std::move(atts); }
    void Add(Kernel::Counted<Glyph> const& glyph);
    void Add(char32_t character) { Add(Glyph::ForCharacter(character)); }

    /// The story's last paragraph takes the current attributes.
    void Flush();

private:
    Story& m_story;
    Passage m_pending;
    Kernel::Counted<GlyphAtts const> m_atts = GlyphAtts::GetDefault();
    Kernel::Counted<ParagraphAtts const> m_paragraphAtts = ParagraphAtts::GetDefault();
};

} // namespace Story
