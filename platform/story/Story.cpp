/*
 * Holds the text as glyphs in pieces of bounded length, with two lists beside them: where each
 * piece starts, and how many of its glyphs have no character. Locate turns an index into a piece
 * and an offset. Edits become passages for Splice, which checks them, tells the watchers and the
 * log, and hands them to EditPiece or ReplacePieces; these note with Kernel::Rollback how to go
 * back. Load fills the pieces directly. The last glyph is always a paragraph break with
 * attributes, which the search for a paragraph's end relies on.
 */
#include "platform/story/Story.h"

#include "platform/kernel/Properties.h"
#include "platform/story/EditLog.h"
#include "platform/story/Outline.h"

#include <unordered_map>

namespace Story {
namespace {

double GetReach(GlyphAtts const& atts)
{
    constexpr double widestGlyphInEms = 2;
    // A scale below 1 does not lower the result: size 12 at scale 0.5 with a line weight of 1
    // gives 2 * 12 * 1 + 1 = 25, and at scale 1.5 it gives 37.
    return widestGlyphInEms * atts.size * std::max(1.0, atts.horizontalScale) + atts.GetLineWeight();
}

template <class Format>
void FormatPassage(Passage& passage, Format const& format)
{
    // Each attribute object is formatted once and its glyphs share the result, so a run keeps
    // sharing one object. The keys are bare addresses, which stay distinct because the story still
    // holds the attributes while its copy is formatted.
    std::unordered_map<GlyphAtts const*, Kernel::Counted<GlyphAtts const>> results;
    for (auto& each : passage.glyphs) {
        auto& result = results[each.atts];
        if (!result)
            result = format(*each.atts);
        each.atts = result;
    }
}

/// A piece grows no longer than this, and one that an edit would leave shorter than the least is joined to a
/// neighbour; new pieces have at most the middle length.
constexpr std::size_t LongestPiece = 1024;
// With two pointers of 8 bytes to a glyph, this many fill 8192 bytes, the size of one PieceMemory
// block. A new piece can also double in length before an edit has to divide it.
constexpr std::size_t PieceLength = 512;
constexpr std::size_t ShortestPiece = 128;

/// Out of the loop that fills the pieces, which it would otherwise crowd.
template <class Piece>
[[gnu::noinline]] void ReservePiece(Piece& piece, std::size_t glyphs)
{
    piece.reserve(glyphs);
}

/// Shared by every story, so that a revision names one state of one story.
std::uint64_t TakeRevision() noexcept
{
    static std::atomic<std::uint64_t> last = 0;
    // Relaxed order is enough, as the number only has to be unique and no other data is published
    // with it. A number is not handed out again after a rollback, so what was cached for an undone
    // state cannot pass for a later one.
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

/// How many of the glyphs have no character.
template <class Iterator>
std::size_t CountObjects(Iterator first, Iterator last)
{
    return static_cast<std::size_t>(
        std::count_if(first, last, [](FormattedGlyph const& each) { return !each.GetGlyph()->GetCharacter(); }));
}

template <class Glyphs>
std::size_t CountObjects(Glyphs const& glyphs)
{
    return CountObjects(glyphs.begin(), glyphs.end());
}

} // namespace

CORVANE_REGISTER(Story, "@Str"_tag);

Story::Story(GlyphString const& text, Kernel::Counted<GlyphAtts const> const& atts,
             Kernel::Counted<ParagraphAtts const> const& paragraphAtts)
    : m_pieces(1), m_starts{0}, m_objects{0}, m_length(1)
{
    // A story starts as its closing break alone, and the text goes in front of it. From here on
    // there is at least one piece with at least one glyph.
    m_pieces.front().emplace_back(Glyph::ForCharacter(ParagraphBreak), atts ? atts : GlyphAtts::GetDefault(),
                                  paragraphAtts ? paragraphAtts : ParagraphAtts::GetDefault());
    if (!text.empty())
        ReplaceText(GetClientAll(), text);
}

Story::~Story()
{
    // In one pass, where a run of glyphs that look the same changes the count of its attributes once, and each piece
    // goes while it is still in the cache: a long story is read once on its way out, not twice.
    Kernel::SlimBatch<GlyphAtts const> atts;
    for (auto& piece : m_pieces) {
        std::ranges::for_each(piece, [&](FormattedGlyph& glyph) { glyph.Clear(atts); });
        // The swap frees the memory of the piece at once, where clearing it would keep the
        // capacity until the whole story is gone.
        Piece().swap(piece);
    }
}

// The index may be GetLength(), which is the closing break, but no more.
FormattedGlyph const& Story::At(std::size_t index) const
{
    auto const [piece, offset] = Locate(index);
    return m_pieces[piece][offset];
}

Story::Place Story::Locate(std::size_t index) const noexcept
{
    // Tests the number of the piece as well as the index, so any remembered piece may be tried,
    // even one that an edit has since removed.
    auto const holds = [&](std::size_t piece) {
        return piece < m_pieces.size() && index >= m_starts[piece] && index - m_starts[piece] < m_pieces[piece].size();
    };
    // Only a hint, shared by all readers of the story: whichever thread wrote it last, a wrong one
    // costs a search and no more. That is why relaxed order will do.
    auto const last = m_lastPiece.load(std::memory_order_relaxed);
    if (holds(last))
        return {last, index - m_starts[last]};
    auto piece = last + 1;
    // Reading onwards finds the next piece and reading backwards the one before; for piece 0 the
    // subtraction wraps to a huge number, which the test refuses. Otherwise the search takes the
    // last start not above the index: with starts 0, 512 and 1024, index 600 gives piece 1 and
    // offset 88.
    if (!holds(piece) && !holds(piece = last - 1))
        piece = static_cast<std::size_t>(std::ranges::upper_bound(m_starts, index) - m_starts.begin()) - 1;
    m_lastPiece.store(piece, std::memory_order_relaxed);
    return {piece, index - m_starts[piece]};
}

StoryRange Story::WithClosingBreak(StoryRange const& range) const
{
    auto const [begin, end] = range.GetIndices();
    // With a length of 5, the range 2 to 5 becomes 2 to 6, while 2 to 4 stays as it is.
    return {*this, {begin, end == GetLength() ? end + 1 : end}};
}

std::vector<AttributeRun> Story::GetAttributeRuns(SelectionRange range) const
{
    std::vector<AttributeRun> runs;
    for (auto index = range.begin; index < range.end; ++index) {
        // A run takes the last of its equal attributes, which are mostly the same object: its count changes only
        // where another object begins.
        auto const& atts = GetGlyphAtts(index);
        // Addresses are compared first, so that the attributes themselves are compared only where
        // the object changes. Equal attributes in different objects still make one run.
        if (runs.empty() || (runs.back().atts != atts.Get() && *runs.back().atts != *atts))
            runs.push_back({{index, index}, atts});
        else if (runs.back().atts != atts.Get())
            runs.back().atts = atts;
        // A new run begins empty and gets its first glyph here.
        runs.back().range.end = index + 1;
    }
    return runs;
}

Paragraph Story::GetParagraph(std::size_t index) const
{
    auto begin = index;
    // Looks at the glyph in front of begin, so that a break belongs to the paragraph it ends. In
    // two paragraphs of two letters each, index 2 is the first break and gives 0 to 3, and index 3
    // gives 3 to 6.
    while (begin > 0 && !At(begin - 1).GetParagraphAtts())
        --begin;
    auto last = index;
    while (!At(last).GetParagraphAtts())
        ++last;
    return {{begin, last + 1}, At(last).GetParagraphAtts()};
}

std::vector<Paragraph> Story::GetParagraphs() const
{
    std::vector<Paragraph> paragraphs;
    std::size_t begin = 0;
    for (std::size_t piece = 0; piece < m_pieces.size(); ++piece) {
        for (std::size_t offset = 0; offset < m_pieces[piece].size(); ++offset) {
            if (auto const* const atts = m_pieces[piece][offset].GetParagraphAtts()) {
                auto const end = m_starts[piece] + offset + 1;
                // The exchange yields the start of this paragraph and leaves its end as the start
                // of the next.
                paragraphs.push_back({{std::exchange(begin, end), end}, atts});
            }
        }
    }
    return paragraphs;
}

std::shared_ptr<Outline const> Story::GetOutline() const
{
    std::lock_guard const lock(m_outlineLock);
    // An outline that was handed out is not touched again: after an edit a new one takes its
    // place, and whoever holds the old one keeps it whole.
    if (!m_outline || m_outline->revision != m_revision) {
        auto outline = std::make_shared<Outline>();
        outline->revision = m_revision;
        for (auto const& piece : m_pieces)
            std::ranges::for_each(piece, [&](FormattedGlyph const& glyph) { outline->Add(glyph); });
        m_outline = std::move(outline);
    }
    return m_outline;
}

std::vector<std::size_t> Story::FindObjectGlyphs() const
{
    std::vector<std::size_t> found;
    for (std::size_t piece = 0; piece < m_pieces.size(); ++piece) {
        if (!m_objects[piece])
            continue;
        for (std::size_t offset = 0; offset < m_pieces[piece].size(); ++offset) {
            if (!m_pieces[piece][offset].GetGlyph()->GetCharacter())
                found.push_back(m_starts[piece] + offset);
        }
    }
    return found;
}

std::optional<std::size_t> Story::Find(Glyph const& glyph) const
{
    // Only the pieces that hold such glyphs can hold one without a character.
    if (!glyph.GetCharacter()) {
        for (std::size_t piece = 0; piece < m_pieces.size(); ++piece) {
            if (!m_objects[piece])
                continue;
            auto const& glyphs = m_pieces[piece];
            for (std::size_t offset = 0; offset < glyphs.size(); ++offset) {
                // Glyphs are compared by address, so this finds the very object and not one that
                // looks the same.
                if (glyphs[offset].GetGlyph() == &glyph)
                    return m_starts[piece] + offset;
            }
        }
        return std::nullopt;
    }
    // The glyph behind the last edit, then the one in front of it, and so on outwards.
    auto const from = std::min(m_lastEdit, m_length - 1);
    auto const behind = m_length - from;
    auto ahead = Locate(from);
    auto back = from > 0 ? Locate(from - 1) : Place{};
    for (std::size_t distance = 0; distance < std::max(from, behind); ++distance) {
        if (distance < behind) {
            if (m_pieces[ahead.piece][ahead.offset].GetGlyph() == &glyph)
                return from + distance;
            // Behind the last glyph this names a piece that does not exist, but by then the
            // distance has reached behind and it is not read. Stepping to offset 0 needs every
            // piece to hold a glyph.
            if (++ahead.offset == m_pieces[ahead.piece].size())
                ahead = {ahead.piece + 1, 0};
        }
        if (distance < from) {
            if (m_pieces[back.piece][back.offset].GetGlyph() == &glyph)
                return from - 1 - distance;
            if (back.offset > 0)
                --back.offset;
            else if (back.piece > 0)
                back = {back.piece - 1, m_pieces[back.piece - 1].size() - 1};
        }
    }
    return std::nullopt;
}

StoryRange Story::ReplaceText(StoryRange const& range, GlyphString const& text, Kernel::Counted<GlyphAtts const> atts,
                              Kernel::Counted<ParagraphAtts const> paragraphAtts)
{
    // Cutting the range to GetLength() keeps the closing break out of what is replaced.
    auto const end = std::min(range.GetIndices().end, GetLength());
    auto const begin = std::min(range.GetIndices().begin, end);
    // Text put in at a caret continues the glyph in front of it, unless that ends a paragraph;
    // then, or at the start of the story, it takes after the glyph behind the caret. Text that
    // replaces some takes after the first glyph replaced.
    if (!atts)
        atts = GetGlyphAtts(begin == end && begin > 0 && !At(begin - 1).GetParagraphAtts() ? begin - 1 : begin);

    Passage passage;
    for (auto const& glyph : text) {
        bool const endsParagraph = IsParagraphBreak(*glyph);
        // Looked up at the first break that needs it, while the old paragraph still stands, and
        // then kept for the other breaks.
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
    // Taken from the last glyph of the range and not from its end, so that a range ending right
    // behind a break leaves the next paragraph alone. With paragraphs 0 to 3 and 3 to 6, the range
    // 0 to 3 gives break 2, and 1 to 4 gives break 5.
    auto const lastBreak = GetParagraph(range.empty() ? begin : end - 1).range.end - 1;

    auto passage = Copy({begin, end});
    FormatPassage(passage, [&](GlyphAtts const& atts) { return delta.ApplyToGlyph(atts); });
    for (auto& each : passage.glyphs) {
        if (auto const* const paragraphAtts = each.GetParagraphAtts())
            each.SetParagraphAtts(delta.ApplyToParagraph(*paragraphAtts));
    }
    Splice(begin, end - begin, passage);

    // The last paragraph may end behind the range, and its attributes lie in its break, which then
    // needs an edit of its own. The index still holds, because the first edit put back as many
    // glyphs as it took. For a caret this is the only change.
    if (lastBreak >= end) {
        auto closing = At(lastBreak);
        closing.SetParagraphAtts(delta.ApplyToParagraph(*closing.GetParagraphAtts()));
        Splice(lastBreak, 1, {{closing}});
    }
}

void Story::FormatGlyphs(SelectionRange range,
                         std::function<Kernel::Counted<GlyphAtts const>(GlyphAtts const&)> const& format)
{
    // Breaks in the copy bring their paragraph attributes along, so a range that takes in the
    // closing break still ends in one that Splice accepts.
    auto passage = Copy(range);
    FormatPassage(passage, format);
    Splice(range.begin, range.size(), passage);
}

Kernel::Counted<Story> Story::Clone() const
{
    auto passage = Copy(GetAll().GetIndices());
    std::unordered_map<TocAtt const*, Kernel::Counted<Delta const>> newTocs;
    for (auto& each : passage.glyphs) {
        each.SetGlyph(each.GetGlyph()->Clone());
        if (auto const* const toc = each.GetParagraphAtts() ? each.GetParagraphAtts()->toc.Get() : nullptr) {
            // Paragraphs that shared a table of contents share its one clone too, instead of
            // getting one each.
            auto& setToc = newTocs[toc];
            if (!setToc)
                setToc = MakeDelta(ParagraphAtt::Object::Toc, toc->Clone());
            each.SetParagraphAtts(setToc->ApplyToParagraph(*each.GetParagraphAtts()));
        }
    }
    auto clone = Kernel::MakeCounted<Story>();
    // The new story holds only its closing break, which the whole passage replaces with its own at
    // the end.
    clone->Splice(0, 1, passage);
    return clone;
}

bool Story::KeepsTrueCounts() const
{
    if (m_pieces.empty() || m_starts.size() != m_pieces.size() || m_objects.size() != m_pieces.size())
        return false;
    std::size_t start = 0;
    std::size_t objects = 0;
    for (std::size_t piece = 0; piece < m_pieces.size(); ++piece) {
        auto const counted = CountObjects(m_pieces[piece]);
        if (m_starts[piece] != start || m_objects[piece] != counted)
            return false;
        start += m_pieces[piece].size();
        objects += counted;
    }
    return start == m_length && objects == m_objectCount;
}

void Story::ForEachPiece(std::function<void(std::span<FormattedGlyph const>)> const& visit) const
{
    for (auto const& piece : m_pieces)
        visit(piece);
}

bool Story::IsWatchedBy(StoryWatcher const& watcher) const
{
    auto const* const before = watcher.m_previousWatcher;
    // Besides the watcher's own word, the link that leads to it must point back at it: that of the
    // watcher before, or the head of the list for the first.
    return watcher.m_watched == this && (before ? before->m_nextWatcher : m_watchers) == &watcher;
}

void Story::AddWatcher(StoryWatcher& watcher) noexcept
{
    // A watcher has links for one list only, so one that already watches a story, this or another,
    // stays where it is. New ones go to the end and are told of edits in the order they were
    // added.
    if (watcher.m_watched)
        return;
    watcher.m_watched = this;
    watcher.m_previousWatcher = m_lastWatcher;
    watcher.m_nextWatcher = nullptr;
    (m_lastWatcher ? m_lastWatcher->m_nextWatcher : m_watchers) = &watcher;
    m_lastWatcher = &watcher;
}

void Story::RemoveWatcher(StoryWatcher& watcher) noexcept
{
    if (watcher.m_watched != this)
        return;
    (watcher.m_previousWatcher ? watcher.m_previousWatcher->m_nextWatcher : m_watchers) = watcher.m_nextWatcher;
    (watcher.m_nextWatcher ? watcher.m_nextWatcher->m_previousWatcher : m_lastWatcher) = watcher.m_previousWatcher;
    watcher.m_watched = nullptr;
    watcher.m_previousWatcher = nullptr;
    watcher.m_nextWatcher = nullptr;
}

bool Story::KeepsWatchersLinked() const
{
    StoryWatcher const* previous = nullptr;
    for (auto const* each = m_watchers; each; previous = each, each = each->m_nextWatcher) {
        if (each->m_watched != this || each->m_previousWatcher != previous)
            return false;
    }
    // After the walk, previous is the last watcher reached, or null for an empty list, and the
    // tail must agree.
    return m_lastWatcher == previous;
}

Passage Story::Copy(SelectionRange range) const
{
    Passage passage;
    passage.glyphs.reserve(range.size());
    if (range.empty())
        return passage;
    // Only the first piece is entered in its middle. With pieces of 512, the range 500 to 1100
    // takes 12 glyphs, then 512, then 76. The range must lie within the glyphs, as nothing here
    // stops behind the last piece.
    for (auto [piece, offset] = Locate(range.begin); passage.glyphs.size() < range.size(); ++piece, offset = 0) {
        auto const& glyphs = m_pieces[piece];
        auto const take = std::min(range.size() - passage.glyphs.size(), glyphs.size() - offset);
        auto const first = glyphs.begin() + static_cast<std::ptrdiff_t>(offset);
        passage.glyphs.insert(passage.glyphs.end(), first, first + static_cast<std::ptrdiff_t>(take));
    }
    return passage;
}

bool Story::Splice(std::size_t index, std::size_t count, Passage const& passage)
{
    // The index is tested first, so that the subtraction cannot wrap, and the count is compared
    // without a sum that could overflow. The 1 is the closing break, which an edit may replace.
    if (index > GetLength() || count > GetLength() + 1 - index)
        return false;
    // An edit that takes the closing break must bring another with paragraph attributes as its
    // last glyph.
    if (index + count > GetLength() && (passage.glyphs.empty() || !passage.glyphs.back().GetParagraphAtts()))
        return false;
    if (count == 0 && passage.glyphs.empty())
        return true;

    // Watchers and the log come before the change, while the story still holds the glyphs that are
    // about to go.
    for (auto* watcher = m_watchers; watcher; watcher = watcher->m_nextWatcher)
        watcher->OnStoryEdit(passage);
    if (m_log)
        m_log->Add(index, Copy({index, index + count}), passage);
    bool const held = HasObjectGlyphs();
    auto const place = Locate(index);
    auto const inPiece = m_pieces[place.piece].size();
    // The length of the piece after the edit, or 0 where the glyphs to remove run on into the
    // next. In a piece of 512 at offset 500, replacing 10 glyphs with 30 leaves 532 and edits it
    // in place; removing 20 passes its end and gives 0.
    auto const kept = count <= inPiece - place.offset ? inPiece - count + passage.glyphs.size() : 0;
    if (kept && kept <= LongestPiece && (kept >= ShortestPiece || m_pieces.size() == 1))
        EditPiece(place, count, passage);
    else
        ReplacePieces(index, count, passage);
    // The reach only grows here, since finding a smaller one after a removal would mean reading
    // the whole story. It is thus a bound, not the exact value; a rollback puts the old one back.
    for (auto const& each : passage.glyphs)
        m_glyphReach = std::max(m_glyphReach, GetReach(*each.atts));
    m_revision = TakeRevision();
    m_lastEdit = index + passage.glyphs.size();
    // Told only when the answer changes, and last, so that watchers find the counts and the
    // revision already up to date.
    if (HasObjectGlyphs() != held) {
        for (auto* watcher = m_watchers; watcher; watcher = watcher->m_nextWatcher)
            watcher->OnObjectGlyphsChange();
    }
    return true;
}

void Story::EditPiece(Place place, std::size_t count, Passage const& passage)
{
    // All the memory first, so that nothing below can fail half-way, nor the note's playback, which finds the piece
    // as long as the edit left it and never needs more room than it had.
    auto& piece = m_pieces[place.piece];
    auto const size = piece.size() - count + passage.glyphs.size();
    // Doubles the room, so that typing does not move the piece at each glyph, but stops at the
    // longest length: 513 glyphs in room for 512 get 1024. Splice has made sure that the size
    // itself is no longer than that.
    if (piece.capacity() < size)
        piece.reserve(std::min(LongestPiece, std::max(size, piece.capacity() * 2)));
    auto const offset = static_cast<std::ptrdiff_t>(place.offset);
    // Taken only after the reserve, which may move the glyphs.
    auto const removed = piece.begin() + offset;
    auto const objects = m_objects[place.piece] - CountObjects(removed, removed + static_cast<std::ptrdiff_t>(count)) +
                         CountObjects(passage.glyphs);
    Kernel::Rollback::Note(this, [this, place, offset, inserted = passage.glyphs.size(),
                                  removed = Piece(removed, removed + static_cast<std::ptrdiff_t>(count)),
                                  objects = m_objects[place.piece], objectCount = m_objectCount, reach = m_glyphReach,
                                  revision = m_revision, lastEdit = m_lastEdit]() mutable noexcept {
        m_objects[place.piece] = objects;
        m_objectCount = objectCount;
        auto& piece = m_pieces[place.piece];
        piece.erase(piece.begin() + offset, piece.begin() + offset + static_cast<std::ptrdiff_t>(inserted));
        piece.insert(piece.begin() + offset, std::make_move_iterator(removed.begin()),
                     std::make_move_iterator(removed.end()));
        // The two counts change places, as the inserted glyphs are now the ones that go. Moving
        // the glyphs out of removed has not changed its size.
        ShiftStarts(place.piece + 1, inserted, removed.size());
        m_glyphReach = reach;
        m_revision = revision;
        m_lastEdit = lastEdit;
    });
    piece.erase(piece.begin() + offset, piece.begin() + offset + static_cast<std::ptrdiff_t>(count));
    piece.insert(piece.begin() + offset, passage.glyphs.begin(), passage.glyphs.end());
    m_objectCount = m_objectCount - m_objects[place.piece] + objects;
    m_objects[place.piece] = objects;
    // The piece itself starts where it did; only those behind it move.
    ShiftStarts(place.piece + 1, count, passage.glyphs.size());
}

void Story::ReplacePieces(std::size_t index, std::size_t count, Passage const& passage)
{
    auto first = Locate(index).piece;
    auto last = count ? Locate(index + count - 1).piece : first;
    auto const length = [&] {
        return m_starts[last] + m_pieces[last].size() - m_starts[first] - count + passage.glyphs.size();
    };
    // Takes in neighbours, the following one first, until the glyphs are enough for a piece or the
    // whole story is included.
    while (length() < ShortestPiece && (first > 0 || last + 1 < m_pieces.size()))
        last + 1 < m_pieces.size() ? ++last : --first;

    // The new pieces share the glyphs out evenly.
    auto const total = length();
    // Rounded up, so 1300 glyphs make 3 pieces of 434, 433 and 433. The closing break keeps the
    // total above 0, and no piece comes out empty.
    auto const pieceCount = std::max<std::size_t>(1, (total + PieceLength - 1) / PieceLength);
    auto const sizeOf = [&](std::size_t piece) { return total / pieceCount + (piece < total % pieceCount ? 1 : 0); };
    std::vector<Piece> fresh(pieceCount);
    for (std::size_t piece = 0; piece < pieceCount; ++piece)
        fresh[piece].reserve(sizeOf(piece));
    std::size_t filling = 0;
    auto const add = [&](FormattedGlyph const& glyph) {
        if (fresh[filling].size() == sizeOf(filling))
            ++filling;
        fresh[filling].push_back(glyph);
    };
    for (auto piece = first; piece <= last; ++piece) {
        for (auto glyph = m_starts[piece]; auto const& each : m_pieces[piece]) {
            // The passage goes in ahead of the glyph at the index, whether that one stays or is
            // removed. Some glyph is always there, since the index is at most that of the closing
            // break.
            if (glyph == index)
                std::ranges::for_each(passage.glyphs, add);
            if (glyph < index || glyph >= index + count)
                add(each);
            ++glyph;
        }
    }

    std::vector<std::size_t> objects(pieceCount);
    for (std::size_t piece = 0; piece < pieceCount; ++piece)
        objects[piece] = CountObjects(fresh[piece]);
    // Worked out aside and stored only after the steps that may throw.
    auto objectCount = m_objectCount;
    for (auto piece = first; piece <= last; ++piece)
        objectCount -= m_objects[piece];
    for (auto const each : objects)
        objectCount += each;

    // Room for the lists is made before anything changes, so that the resize in CountStarts, which
    // is noexcept, needs no memory.
    auto const pieces = m_pieces.size() - (last + 1 - first) + pieceCount;
    if (m_starts.capacity() < pieces)
        m_starts.reserve(std::max(pieces, m_starts.capacity() * 2));
    if (m_objects.capacity() < pieces)
        m_objects.reserve(std::max(pieces, m_objects.capacity() * 2));
    // Played back once the pieces are, which the list of starts has room for.
    Kernel::Rollback::Note(this, [this, reach = m_glyphReach, revision = m_revision, lastEdit = m_lastEdit,
                                  objectCount = m_objectCount]() noexcept {
        CountStarts(0);
        m_objectCount = objectCount;
        m_glyphReach = reach;
        m_revision = revision;
        m_lastEdit = lastEdit;
    });
    Kernel::Rollback::Replace(this, m_objects, first, last + 1 - first, std::move(objects));
    Kernel::Rollback::Replace(this, m_pieces, first, last + 1 - first, std::move(fresh));
    m_objectCount = objectCount;
    // Pieces in front of the first one replaced keep their starts.
    CountStarts(first);
}

void Story::ShiftStarts(std::size_t firstPiece, std::size_t removed, std::size_t inserted) noexcept
{
    // Subtracting first cannot wrap, because the removed glyphs all lay in front of these pieces.
    // A start of 1024 becomes 1044 when 10 glyphs give way to 30.
    for (auto piece = firstPiece; piece < m_starts.size(); ++piece)
        m_starts[piece] = m_starts[piece] - removed + inserted;
    m_length = m_length - removed + inserted;
}

void Story::CountStarts(std::size_t firstPiece) noexcept
{
    // Callers reserve the room beforehand. The starts in front of firstPiece must be right
    // already, as each one is derived from the one before it.
    m_starts.resize(m_pieces.size());
    for (auto piece = std::max<std::size_t>(firstPiece, 1); piece < m_pieces.size(); ++piece)
        m_starts[piece] = m_starts[piece - 1] + m_pieces[piece - 1].size();
    m_starts.front() = 0;
    m_length = m_starts.back() + m_pieces.back().size();
}

void Story::Save(Kernel::OutSerialiser& out) const
{
    // The count includes the closing break, and the pieces must all be added, in order, before the
    // writer saves the attributes.
    PassageWriter writer(out, m_length);
    for (auto const& piece : m_pieces)
        writer.Add(piece);
    writer.Save(out);
}

bool Story::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    // A new story: its glyphs go straight into pieces of their own, shared out as an edit of all of it would.
    PassageReader reader(in);
    auto const total = reader.size();
    // Even an empty text has its closing break, so no glyphs at all means that this is no story.
    if (total == 0)
        return false;
    auto const pieceCount = (total + PieceLength - 1) / PieceLength;
    auto const sizeOf = [&](std::size_t piece) { return total / pieceCount + (piece < total % pieceCount ? 1 : 0); };
    std::vector<Piece> pieces(pieceCount);
    std::vector<std::size_t> objects(pieceCount);
    // Each piece is made as it is reached and filled while it is in the cache, each glyph written once.
    std::size_t next = 0;
    std::size_t left = 0; ///< Room in the piece in hand.
    Piece* piece = nullptr;
    GlyphAtts const* reached = nullptr;
    bool const read =
        reader.ForEach([&](Glyph* glyph, GlyphAtts const* atts, ParagraphAtts const* paragraphAtts, bool object) {
            FormattedGlyph formatted(glyph, atts, paragraphAtts, FormattedGlyph::Adopted{}); // whatever follows throws
            if (left == 0) {
                piece = &pieces[next];
                // The next piece begins when the one in hand is full. The sizes add up to the
                // total, and the reader gives no more glyphs than that, so next stays within the
                // pieces.
                left = sizeOf(next++);
                ReservePiece(*piece, left);
            }
            --left;
            // Glyphs of a run share one object, so the reach is worked out once where it changes
            // and not for each glyph.
            if (atts != reached)
                m_glyphReach = std::max(m_glyphReach, GetReach(*(reached = atts)));
            if (object)
                ++objects[next - 1];
            piece->push_back(std::move(formatted));
        });
    // Its closing break holds the attributes of its last paragraph.
    if (!read || !pieces.back().back().GetParagraphAtts())
        return false;
    // The pieces and lists of the story are replaced only from here on, so a file that fails to
    // read leaves its old glyphs in place.
    m_objectCount = 0;
    for (auto const each : objects)
        m_objectCount += each;
    m_starts.reserve(pieceCount);
    m_objects = std::move(objects);
    m_pieces = std::move(pieces);
    CountStarts(0);
    m_revision = TakeRevision();
    // The first search by Find then starts at the end of the text.
    m_lastEdit = m_length;
    return true;
}

void GlyphSink::Add(Kernel::Counted<Glyph> const& glyph)
{
    // Glyphs only gather here; the story changes when Flush puts them in with a single edit.
    m_pending.glyphs.push_back({glyph, m_atts, IsParagraphBreak(*glyph) ? m_paragraphAtts : nullptr});
}

void GlyphSink::Flush()
{
    Add(ParagraphBreak);
    // Replaces the closing break of the story with the pending glyphs, whose own last break takes
    // over. Pending "cd" on a story of "ab" gives "abcd" in one paragraph, with the attributes of
    // the new break. The exchange leaves the sink empty for more.
    m_story.Splice(m_story.GetLength(), 1, std::exchange(m_pending, {}));
}

} // namespace Story
