#include "platform/story/Glyph.h"
#include "platform/kernel/Immortal.h"

#include "platform/kernel/Properties.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace Story {
namespace {

/// A character or a hard break. Glyph strings save it as its code, never as an object. There is one for each character
/// in use.
class CharacterGlyph : public Glyph
{
public:
    explicit CharacterGlyph(char32_t character) : Glyph(character) {}
    ~CharacterGlyph() override;

    using Glyph::MakePermanent;
    using Glyph::TryAcquire;

    Kernel::Counted<Glyph> Clone() const override { return ForCharacter(*GetCharacter()); }

    void Save(Kernel::OutSerialiser&) const override {}
    bool Load(Kernel::InSerialiser const&, Kernel::FileStore&, unsigned short) override { return false; }
    Kernel::ClassProperties const* GetObjectClassProperties() const override { return nullptr; }
};

constexpr char32_t AsciiEnd = 128;
static_assert(sizeof(CharacterGlyph) <= 64, "a kept glyph costs tens of bytes");

/// The glyphs of the characters in use, found by code: those of ASCII without the lock. Those of the first characters
/// met, ASCII's among them, live as long as the library, so that their handles need not count and a text of them costs
/// no count on the way; they lie in blocks of their own, which pin no other memory. Past so many, which is more than
/// the characters of most scripts together, a glyph goes with its last handle: the codes that a stream brings, however
/// many, leave no more behind than the kept ones.
struct CharacterGlyphs
{
    static constexpr std::size_t MostKept = 16384; ///< Some 800 KB, and 256 KB to find them.
    static constexpr std::size_t BlockGlyphs = 1024;

    CharacterGlyphs()
    {
        for (char32_t each = 0; each < AsciiEnd; ++each)
            ascii[each] = Keep(each);
    }

    /// Counted once for the caller.
    Glyph* Acquire(char32_t character)
    {
        std::lock_guard const lock(mutex);
        auto*& kept = FindKept(character);
        if (kept)
            return kept;
        if (keptCount < MostKept)
            return kept = Keep(character);
        auto& glyph = others[character];
        // One whose last handle has just gone is destroyed apart: its destructor finds its place taken.
        if (glyph && glyph->TryAcquire(1))
            return glyph;
        glyph = new CharacterGlyph(character);
        return Kernel::Slim<Glyph>(glyph).Detach();
    }

    void Forget(CharacterGlyph const* glyph, char32_t character)
    {
        std::lock_guard const lock(mutex);
        auto const place = others.find(character);
        if (place == others.end() || place->second != glyph)
            return;
        others.erase(place);
        // A table of a million codes once met would otherwise keep its buckets.
        if (others.bucket_count() > 1024 && others.size() < others.bucket_count() / 8)
            others.rehash(0);
    }

    std::array<Glyph*, AsciiEnd> ascii{};

private:
    /// Never destroyed, since nothing counts their handles: their blocks go when the library is unloaded.
    CharacterGlyph* Keep(char32_t character)
    {
        if (keptCount % BlockGlyphs == 0)
            blocks.push_back(std::make_unique<Block>());
        auto* const glyph =
            new (blocks.back()->bytes + keptCount++ % BlockGlyphs * sizeof(CharacterGlyph)) CharacterGlyph(character);
        glyph->MakePermanent();
        return glyph;
    }

    /// The place of the kept glyph of a character beyond ASCII, empty where there is none: a table at most half full,
    /// made whole at once, since a node for each would be spread among what a reader takes and pin it.
    CharacterGlyph*& FindKept(char32_t character)
    {
        constexpr int SlotBits = 15;
        static_assert(std::size_t{1} << SlotBits == 2 * MostKept);
        if (!keptByCode)
            keptByCode = std::make_unique<CharacterGlyph*[]>(std::size_t{1} << SlotBits);
        for (std::size_t slot = (character * 0x9E3779B1u) >> (32 - SlotBits);; slot = (slot + 1) % (2 * MostKept)) {
            auto*& kept = keptByCode[slot];
            if (!kept || *kept->GetCharacter() == character)
                return kept;
        }
    }

    struct Block
    {
        alignas(CharacterGlyph) std::byte bytes[BlockGlyphs * sizeof(CharacterGlyph)];
    };

    std::mutex mutex;
    std::vector<std::unique_ptr<Block>> blocks;
    std::size_t keptCount = 0;
    std::unique_ptr<CharacterGlyph*[]> keptByCode;
    std::unordered_map<char32_t, CharacterGlyph*> others; ///< Past those kept: each goes with its last handle.
};

CharacterGlyphs& GetCharacterGlyphs()
{
    static Kernel::Immortal<CharacterGlyphs> glyphs;
    return *glyphs;
}

// Only a glyph past those kept is destroyed.
CharacterGlyph::~CharacterGlyph()
{
    GetCharacterGlyphs().Forget(this, *GetCharacter());
}

} // namespace

CORVANE_REGISTER(FillerTextGlyph, "@GFl"_tag);
CORVANE_REGISTER(CustomFieldGlyph, "@GCF"_tag);

Kernel::Counted<Glyph> Glyph::ForCharacter(char32_t character)
{
    return Kernel::Slim<Glyph>::Adopt(AcquireForCharacter(character));
}

Glyph* Glyph::AcquireForCharacter(char32_t character)
{
    static auto const& ascii = GetAsciiGlyphs();
    return character < AsciiEnd ? ascii[character] : GetCharacterGlyphs().Acquire(character);
}

std::array<Glyph*, 128> const& Glyph::GetAsciiGlyphs()
{
    static_assert(AsciiEnd == 128);
    return GetCharacterGlyphs().ascii;
}

std::u32string Glyph::GetText(FieldDataSource const*) const
{
    return m_character ? std::u32string(1, *m_character) : std::u32string();
}

std::u32string FillerTextGlyph::GetText(FieldDataSource const*) const
{
    return U"Lorem ipsum dolor sit amet, consectetur adipiscing elit. Sed do eiusmod tempor incididunt ut labore.";
}

Kernel::String CustomFieldGlyph::Expand(FieldDataSource const* source) const
{
    return source ? source->GetFieldValue(m_guid) : "";
}

void CustomFieldGlyph::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("GUID"_tag, m_guid);
}

bool CustomFieldGlyph::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    in.LoadType("GUID"_tag, m_guid);
    return true;
}

bool IsHardBreak(Glyph const& glyph)
{
    return IsParagraphBreak(glyph) || glyph.GetCharacter() == LineSeparator;
}

bool IsFillerTextGlyph(Glyph const& glyph)
{
    return CachedInterfaceCast<FillerTextGlyph>(&glyph) != nullptr;
}

bool IsFieldGlyph(Glyph const& glyph)
{
    return CachedInterfaceCast<FieldGlyph>(&glyph) != nullptr;
}

GlyphString::GlyphString(std::string_view utf8)
{
    Append(utf8);
}

GlyphString& GlyphString::Append(Kernel::Counted<Glyph> glyph)
{
    m_glyphs.push_back(std::move(glyph));
    return *this;
}

GlyphString& GlyphString::Append(std::string_view utf8)
{
    for (char32_t const character : Kernel::ToUtf32(utf8))
        Append(Glyph::ForCharacter(character));
    return *this;
}

Kernel::String GlyphString::ToString(FieldDataSource const* source) const
{
    std::u32string text;
    for (auto const& glyph : m_glyphs)
        text += glyph->GetText(source);
    return Kernel::ToUtf8(text);
}

void GlyphString::Save(Kernel::OutSerialiser& out) const
{
    SavedGlyphs saved;
    saved.Reserve(m_glyphs.size());
    for (auto const& glyph : m_glyphs)
        saved.Add(*glyph);
    saved.Save(out);
}

bool GlyphString::Load(Kernel::InSerialiser const& in)
{
    SavedGlyphs saved;
    saved.Load(in);
    m_glyphs.clear();
    m_glyphs.reserve(saved.size());
    return saved.ForEach([&](Kernel::Slim<Glyph>&& glyph, char32_t) {
        m_glyphs.emplace_back(glyph);
        return true;
    });
}

SavedGlyphs::SavedGlyphs(Kernel::OutSerialiser& out, std::size_t glyphs)
    : m_room(out.SaveTypesInPlace<char32_t>("Text"_tag, glyphs)), m_roomFor(glyphs)
{}

void SavedGlyphs::Save(Kernel::OutSerialiser& out) const
{
    if (!m_room)
        out.SaveTypes("Text"_tag, m_codes);
    else if (m_streamed != m_roomFor)
        throw Kernel::OutSerialiser::SaveException("A text was saved with another length than it announced");
    SaveObjectArrayProperty(out, "Objs"_tag, m_objects);
}

void SavedGlyphs::Load(Kernel::InSerialiser const& in)
{
    m_codes.clear();
    m_read = m_nextObject = 0;
    m_loaded = in.LoadTypesInPlace<char32_t>("Text"_tag).value_or(Kernel::ByteSpan());
    LoadObjectArrayProperty(in, "Objs"_tag, m_objects);
}

std::size_t SavedGlyphs::Count(char32_t code) const
{
    // Opening a story counts its breaks: in blocks whose counts take 32 bits, so that the compiler compares several
    // codes at once with an instruction or two.
    auto const* const codes = m_loaded.data();
    std::size_t const size = m_loaded.size() / sizeof code;
    constexpr std::size_t Block = std::size_t{1} << 16;
    std::size_t count = 0;
    for (std::size_t start = 0; start < size; start += Block) {
        std::uint32_t inBlock = 0;
        for (std::size_t index = start; index < std::min(size, start + Block); ++index) {
            std::uint32_t each;
            std::memcpy(&each, codes + index * sizeof each, sizeof each);
            inBlock += each == code;
        }
        count += inBlock;
    }
    return count;
}

Glyph* SavedGlyphs::Find(char32_t code)
{
    if (code == ObjectPlaceholder) {
        if (m_nextObject >= m_objects.size() || !m_objects[m_nextObject])
            return nullptr;
        return Kernel::Slim<Glyph>(m_objects[m_nextObject++]).Detach();
    }
    if (!Kernel::IsScalarValue(code))
        return nullptr;
    // Each one met is counted for the glyphs to come a batch at a time, as a text holds many of one.
    auto [place, met] = m_others.try_emplace(code);
    auto& [own, batch] = place->second;
    if (met)
        own = Kernel::Slim<Glyph>::Adopt(Glyph::AcquireForCharacter(code));
    auto taken = batch.Take();
    if (!taken) {
        batch.Add(own.Get(), CountingBatch);
        taken = batch.Take();
    }
    return taken.Detach();
}

} // namespace Story
