#pragma once

#include "platform/kernel/Rollback.h"
#include "platform/story/Delta.h"
#include "platform/story/Passage.h"
#include "platform/story/PieceMemory.h"
#include "platform/story/Position.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <span>

namespace Story {

class EditLog;
struct Outline;

/// Told of what a story's edits change, so that what is kept about the story elsewhere can follow it.
class CORVANE_API StoryWatcher
{
public:
    /// Before each edit, with the glyphs that it puts in. What it throws leaves the story as it was.
    virtual void OnStoryEdit(Passage const& inserted) = 0;
    /// When an edit makes the story hold glyphs without a character, or stops it holding any.
    virtual void OnObjectGlyphsChange() = 0;

protected:
    ~StoryWatcher() = default;

private:
    friend class Story;
    // Linked both ways, and knowing its story, so that a story shown by many frames finds and drops each in constant
    // time. A watcher watches one story.
    Story const* m_watched = nullptr;
    StoryWatcher* m_previousWatcher = nullptr;
    StoryWatcher* m_nextWatcher = nullptr;
};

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
    CORVANE_SERIALISABLE_FOR_STREAM(Story)

    /// Empty attributes stand for the defaults.
    explicit Story(GlyphString const& text = {}, Kernel::Counted<GlyphAtts const> const& atts = {},
                   Kernel::Counted<ParagraphAtts const> const& paragraphAtts = {});
    ~Story() override;

    std::size_t GetLength() const { return m_length - 1; }
    StoryPos gbegin() const { return {*this, 0}; }
    StoryPos gend() const { return {*this, GetLength()}; }
    /// The text without, and with, the closing break.
    StoryRange GetClientAll() const { return {*this, {0, GetLength()}}; }
    StoryRange GetAll() const { return {*this, {0, GetLength() + 1}}; }
    /// The closing break cannot be selected, but is formatted with the text in front of it.
    StoryRange WithClosingBreak(StoryRange const& range) const;

    Glyph const& GetGlyph(std::size_t index) const { return *At(index).GetGlyph(); }
    Glyph& GetMutableGlyph(std::size_t index) { return *At(index).GetGlyph(); }
    Kernel::Slim<GlyphAtts const> const& GetGlyphAtts(std::size_t index) const { return At(index).atts; }
    std::vector<AttributeRun> GetAttributeRuns(SelectionRange range) const;
    Paragraph GetParagraph(std::size_t index) const;
    std::vector<Paragraph> GetParagraphs() const;

    /// Where that very glyph stands now. The search spreads from the last edit, so a series of edits that moves
    /// through the text finds all its glyphs in one pass.
    std::optional<std::size_t> Find(Glyph const& glyph) const;
    /// Where the glyphs without a character stand, such as fields and marks, in order. The story counts them in each
    /// of its pieces, so that text without them costs next to nothing to search for them.
    std::vector<std::size_t> FindObjectGlyphs() const;
    /// Whether it holds any: constant time.
    bool HasObjectGlyphs() const { return m_objectCount != 0; }
    /// Whether what the story keeps of its pieces (where each starts, how many glyphs without a character each holds
    /// and all of them hold) and its length are what a count of its glyphs gives. One pass over them.
    bool KeepsTrueCounts() const;
    /// The glyphs piece by piece, in order, the closing break last.
    void ForEachPiece(std::function<void(std::span<FormattedGlyph const>)> const& visit) const;
    /// Those told of every edit, in the order in which they came: each that holds the story, which a stream may give
    /// to several. Not owned, and not copied with the story.
    /// Constant time.
    bool IsWatchedBy(StoryWatcher const& watcher) const;
    /// Once for each, until it is removed; constant time.
    void AddWatcher(StoryWatcher& watcher) noexcept;
    void RemoveWatcher(StoryWatcher& watcher) noexcept;
    /// Whether the list of watchers leads back the way it leads on, and each of them knows this story: one pass.
    bool KeepsWatchersLinked() const;

    /// No glyph that the story has ever held draws further than this from its place on the line.
    double GetGlyphReach() const { return m_glyphReach; }
    /// Differs after every edit, and from that of every other state of the story: an edit taken back restores it.
    std::uint64_t GetRevision() const { return m_revision; }
    /// Found again after an edit, on the first call.
    std::shared_ptr<Outline const> GetOutline() const;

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

    /// For a stream, whose Load gives the story all that it holds: until then it holds nothing, not even its closing
    /// break, which would only be let go.
    explicit Story(Kernel::MadeForStream) {}

    using Piece = std::vector<FormattedGlyph, PieceAllocator<FormattedGlyph>>;
    /// A glyph's piece, and its index in the piece.
    struct Place
    {
        std::size_t piece;
        std::size_t offset;
    };

    FormattedGlyph const& At(std::size_t index) const;
    Place Locate(std::size_t index) const noexcept;
    Passage Copy(SelectionRange range) const;
    /// The one way in which the text changes. Refuses to leave the story or to lose the closing break.
    bool Splice(std::size_t index, std::size_t count, Passage const& passage);
    /// Within one piece, which keeps a length that lets it be edited quickly and the story be found quickly in.
    void EditPiece(Place place, std::size_t count, Passage const& passage);
    /// Replaces the pieces that the edit touches, and a neighbour of a piece that it would leave too short.
    void ReplacePieces(std::size_t index, std::size_t count, Passage const& passage);
    void ShiftStarts(std::size_t firstPiece, std::size_t removed, std::size_t inserted) noexcept;
    /// The starts from that piece on, within the room that the list of starts has.
    void CountStarts(std::size_t firstPiece) noexcept;

    // The glyphs in pieces of a bounded length, so that an edit moves only the glyphs of its own piece and the
    // story holds each glyph once, however far the edit is from the last one.
    std::vector<Piece> m_pieces;
    std::vector<std::size_t> m_starts;  ///< The index of each piece's first glyph.
    std::vector<std::size_t> m_objects; ///< How many glyphs without a character each piece holds.
    std::size_t m_objectCount = 0;      ///< And all of them.
    StoryWatcher* m_watchers = nullptr;
    StoryWatcher* m_lastWatcher = nullptr;
    std::size_t m_length = 0; ///< With the closing break.
    /// Where the last edit ended, from where a search spreads.
    std::size_t m_lastEdit = 0;
    /// The piece that the last look-up found: text is mostly read in order.
    mutable std::atomic<std::size_t> m_lastPiece = 0;
    std::uint64_t m_revision = 0;
    double m_glyphReach = 0;
    EditLog* m_log = nullptr;
    mutable std::mutex m_outlineLock;
    mutable std::shared_ptr<Outline const> m_outline;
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
