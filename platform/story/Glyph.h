#pragma once

#include "platform/kernel/Serialisable.h"
#include "platform/kernel/Stream.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <unordered_map>

namespace Story {

inline constexpr char32_t ParagraphBreak = U'\n';
inline constexpr char32_t LineSeparator = U'\u2028';

/// What fields ask for their text.
class CORVANE_API FieldDataSource : public virtual Kernel::Countable
{
public:
    /// Empty when there is no such field.
    virtual Kernel::String GetFieldValue(Kernel::String const& guid) const = 0;
};

/// What stands at one position of a story.
class CORVANE_API Glyph : public Kernel::Serialisable
{
public:
    /// The one glyph of a character, which is a hard break for ParagraphBreak and LineSeparator. Thread-safe.
    static Kernel::Counted<Glyph> ForCharacter(char32_t character);
    /// The same, counted once for the caller, who hands it to Slim::Adopt in the end: for readers of long texts.
    static Glyph* AcquireForCharacter(char32_t character);
    /// The glyphs of the ASCII characters by code, which live as long as the library: their handles need no count.
    static std::array<Glyph*, 128> const& GetAsciiGlyphs();

    /// Only characters and hard breaks have one.
    std::optional<char32_t> GetCharacter() const { return m_character; }

    /// The text that the glyph shows, which is none for marks and anchors. The source may be null.
    virtual std::u32string GetText(FieldDataSource const* source) const;

    /// The glyph for another place in the text: a copy, unless the glyph has no state of its own.
    virtual Kernel::Counted<Glyph> Clone() const = 0;

protected:
    Glyph() = default;
    explicit Glyph(char32_t character) : m_character(character) {}

private:
    std::optional<char32_t> m_character;
};

/// Stands for some sentences of dummy text.
class CORVANE_API FillerTextGlyph : public Glyph
{
    CORVANE_SERIALISABLE(FillerTextGlyph)

    std::u32string GetText(FieldDataSource const* source) const override;
    Kernel::Counted<Glyph> Clone() const override { return Kernel::MakeCounted<FillerTextGlyph>(); }

    void Save(Kernel::OutSerialiser&) const override {}
    bool Load(Kernel::InSerialiser const&, Kernel::FileStore&, unsigned short) override { return true; }
};

/// Shows a text that comes from elsewhere.
class CORVANE_API FieldGlyph : public Glyph
{
public:
    virtual Kernel::String Expand(FieldDataSource const* source) const = 0;
    std::u32string GetText(FieldDataSource const* source) const final { return Kernel::ToUtf32(Expand(source)); }
};

/// Shows the value of one of the document's custom fields.
class CORVANE_API CustomFieldGlyph : public FieldGlyph
{
    CORVANE_SERIALISABLE(CustomFieldGlyph)

    explicit CustomFieldGlyph(Kernel::String guid = {}) : m_guid(std::move(guid)) {}

    Kernel::String const& GetCustomFieldGuid() const { return m_guid; }

    Kernel::String Expand(FieldDataSource const* source) const override;
    Kernel::Counted<Glyph> Clone() const override { return Kernel::MakeCounted<CustomFieldGlyph>(m_guid); }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    Kernel::String m_guid;
};

/// Predicates for searching a story.
CORVANE_API bool IsHardBreak(Glyph const& glyph);
inline bool IsParagraphBreak(Glyph const& glyph)
{
    return glyph.GetCharacter() == ParagraphBreak;
}
CORVANE_API bool IsFillerTextGlyph(Glyph const& glyph);
CORVANE_API bool IsFieldGlyph(Glyph const& glyph);

/// Glyphs without formatting.
class CORVANE_API GlyphString
{
public:
    GlyphString() = default;
    explicit GlyphString(std::string_view utf8);
    explicit GlyphString(Kernel::Counted<Glyph> glyph) : m_glyphs{std::move(glyph)} {}

    auto begin() const { return m_glyphs.begin(); }
    auto end() const { return m_glyphs.end(); }
    std::size_t size() const { return m_glyphs.size(); }
    bool empty() const { return m_glyphs.empty(); }

    GlyphString& Append(Kernel::Counted<Glyph> glyph);
    GlyphString& Append(std::string_view utf8);

    /// The text that the glyphs show.
    Kernel::String ToString(FieldDataSource const* source = nullptr) const;

    static Kernel::ClassUID GetClassUID() { return "GStr"_tag; }
    void Save(Kernel::OutSerialiser& out) const;
    bool Load(Kernel::InSerialiser const& in);

private:
    std::vector<Kernel::Counted<Glyph>> m_glyphs;
};

/// Glyphs as a stream holds them: a code for each, its character or a placeholder for the next of the objects, which
/// are saved apart. Long texts are saved and loaded through it without a handle for each glyph on the way.
class CORVANE_API SavedGlyphs
{
public:
    static constexpr char32_t ObjectPlaceholder = 0xFFFFFFFF;

    SavedGlyphs() = default;
    /// Writes the codes of so many glyphs into the stream as they are added, which must then take nothing else until
    /// Save: a long text needs no copy of them on the way.
    SavedGlyphs(Kernel::OutSerialiser& out, std::size_t glyphs);
    SavedGlyphs(SavedGlyphs const&) = delete;
    SavedGlyphs& operator=(SavedGlyphs const&) = delete;

    void Reserve(std::size_t glyphs) { m_codes.reserve(glyphs); }
    void Add(Glyph& glyph)
    {
        Glyph* const one[]{&glyph};
        AddAll(one, [](Glyph* each) -> Glyph& { return *each; });
    }
    /// Adds the glyph that `glyphOf(each)` gives for each of the range, in turn. The place in the stream stays out of
    /// memory on the way: a write of bytes could otherwise be taken to change it, and be read back for every glyph.
    template <class Range, class GlyphOf>
    void AddAll(Range const& range, GlyphOf const& glyphOf)
    {
        auto* const room = m_room;
        auto const roomFor = m_roomFor;
        auto streamed = m_streamed;
        for (auto const& each : range) {
            Glyph& glyph = glyphOf(each);
            auto const character = glyph.GetCharacter();
            char32_t const code = character ? *character : ObjectPlaceholder;
            if (!room)
                m_codes += code;
            else if (streamed++ < roomFor)
                std::memcpy(room + sizeof code * (streamed - 1), &code, sizeof code);
            if (!character)
                m_objects.emplace_back(&glyph);
        }
        m_streamed = streamed;
    }
    /// Of those added, or of those loaded.
    std::size_t size() const { return m_loaded.empty() ? m_codes.size() : m_loaded.size() / sizeof(char32_t); }
    /// How many of those loaded have the code.
    std::size_t Count(char32_t code) const;

    /// Throws where fewer or more glyphs were added than the stream has room for.
    void Save(Kernel::OutSerialiser& out) const;
    /// A stream without the fields holds no glyphs. The codes are read where they lie in the stream, which must
    /// outlast ForEach.
    void Load(Kernel::InSerialiser const& in);

    /// Gives the handle of the glyph of each code loaded in turn, with the code, while `take(Slim<Glyph>&&, char32_t)`
    /// returns true; false where a code stands for none or `take` stopped.
    template <class Take>
    bool ForEach(Take const& take)
    {
        return ReadNext(m_loaded.size() / sizeof(char32_t),
                        [&](Glyph* glyph, char32_t code) { return take(Kernel::Slim<Glyph>::Adopt(glyph), code); });
    }

    /// Gives the glyph of each of the next `count` codes loaded after those read so far, with the code, while
    /// `take(Glyph*, char32_t)` returns true; false where a code stands for none or `take` stopped. Each glyph is
    /// counted once for `take`, whose it is whatever it returns, to be adopted: a character's glyph is counted a batch
    /// at a time, or not at all where it is one of those kept, so a reader of long texts pays for nearly no handle on
    /// the way.
    template <class Take>
    bool ReadNext(std::size_t count, Take const& take)
    {
        auto const* const codes = m_loaded.data() + m_read * sizeof(char32_t);
        count = std::min(count, m_loaded.size() / sizeof(char32_t) - m_read);
        m_read += count;
        for (std::size_t index = 0; index < count; ++index) {
            char32_t code;
            std::memcpy(&code, codes + index * sizeof code, sizeof code);
            Glyph* const glyph = code < m_ascii.size() ? m_ascii[code] : Find(code);
            if (!glyph || !take(glyph, code))
                return false;
        }
        return true;
    }

private:
    /// Null where the code is no character and no object is left; else counted once for the caller.
    Glyph* Find(char32_t code);

    static constexpr std::size_t CountingBatch = 256;
    /// A character met so far: the reader's own handle, and some counted ahead to hand out.
    struct MetCharacter
    {
        Kernel::Slim<Glyph> own;
        Kernel::SlimBatch<Glyph> batch;
    };

    std::u32string m_codes;
    Kernel::ByteSpan m_loaded;
    std::uint8_t* m_room = nullptr; ///< Where the codes are streamed to, if they are.
    std::size_t m_roomFor = 0;
    std::size_t m_streamed = 0;
    std::size_t m_read = 0;       ///< Codes read from those loaded.
    std::size_t m_nextObject = 0; ///< The object that the next placeholder stands for.
    std::vector<Kernel::Counted<Glyph>> m_objects;
    /// Those of ASCII are permanent and at hand for every reader; asking for another's glyph would take a lock each
    /// time, so those met so far are kept.
    std::array<Glyph*, 128> const& m_ascii = Glyph::GetAsciiGlyphs();
    std::unordered_map<char32_t, MetCharacter> m_others;
};

} // namespace Story
