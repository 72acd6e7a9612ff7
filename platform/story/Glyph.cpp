#include "platform/story/Glyph.h"
#include "platform/kernel/Immortal.h"

#include "platform/kernel/Properties.h"

#include <mutex>
#include <unordered_map>

namespace Story {
namespace {

/// A character or a hard break. Glyph strings save it as its code, never as an object. There is one for each
/// character, which lives as long as the library, so its handles need not count.
class CharacterGlyph : public Glyph
{
public:
    explicit CharacterGlyph(char32_t character) : Glyph(character) { MakePermanent(); }

    using Glyph::EndPermanence;

    Kernel::Counted<Glyph> Clone() const override { return ForCharacter(*GetCharacter()); }

    void Save(Kernel::OutSerialiser&) const override {}
    bool Load(Kernel::InSerialiser const&, Kernel::FileStore&, unsigned short) override { return false; }
    Kernel::ClassProperties const* GetObjectClassProperties() const override { return nullptr; }
};

} // namespace

CORVANE_REGISTER(FillerTextGlyph, "@GFl"_tag);
CORVANE_REGISTER(CustomFieldGlyph, "@GCF"_tag);

Kernel::Counted<Glyph> Glyph::ForCharacter(char32_t character)
{
    struct Glyphs
    {
        std::mutex mutex;
        std::unordered_map<char32_t, Kernel::Counted<Glyph>> byCharacter;

        // Only when the library is unloaded.
        ~Glyphs()
        {
            for (auto const& [character, glyph] : byCharacter)
                static_cast<CharacterGlyph const&>(*glyph).EndPermanence();
        }
    };
    static Kernel::Immortal<Glyphs> glyphs;
    auto const find = [&](char32_t each) {
        std::lock_guard const lock(glyphs->mutex);
        auto& glyph = glyphs->byCharacter[each];
        if (!glyph)
            glyph = Kernel::MakeCounted<CharacterGlyph>(each);
        return glyph.Get();
    };
    // Those of ASCII, which every text that is read asks for, are found without the lock.
    static std::array<Glyph*, 128> const ascii = [&] {
        std::array<Glyph*, 128> table{};
        for (char32_t each = 0; each < table.size(); ++each)
            table[each] = find(each);
        return table;
    }();
    return character < ascii.size() ? ascii[character] : find(character);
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

Glyph* SavedGlyphs::Find(char32_t code)
{
    if (code == ObjectPlaceholder) {
        if (m_nextObject >= m_objects.size() || !m_objects[m_nextObject])
            return nullptr;
        return m_objects[m_nextObject++].Get();
    }
    if (!Kernel::IsScalarValue(code))
        return nullptr;
    auto& glyph = code < m_ascii.size() ? m_ascii[code] : m_others[code];
    if (!glyph)
        glyph = Glyph::ForCharacter(code).Get(); // permanent
    return glyph;
}

} // namespace Story
