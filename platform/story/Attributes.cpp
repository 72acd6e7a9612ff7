/*
 * Compares, saves and loads the attributes of glyphs and paragraphs, and supplies a shared default
 * object for each of the two. Fills, line styles, links and table settings are stored as nested
 * objects, and the loading code restores the rules that the rest of the text code relies on, such
 * as finite sizes and a link that is never empty.
 */
#include "platform/story/Attributes.h"
#include "platform/kernel/Immortal.h"

#include "platform/kernel/Properties.h"

#include <cmath>

namespace Story {
namespace {

bool HaveSameValue(Kernel::Serialisable const* a, Kernel::Serialisable const* b)
{
    // Two empty pointers are equal, and an empty one differs from an object. Distinct objects are
    // compared by their archives, which is costly, so identity is tried first.
    return a == b || (a && b && Kernel::SaveArchive(*a) == Kernel::SaveArchive(*b));
}

} // namespace

CORVANE_REGISTER_VALUE(LinkedFileAtt, "@LkF"_tag);
CORVANE_REGISTER(TocAtt, "@Toc"_tag);

Kernel::Counted<GlyphAtts const> const& GlyphAtts::GetDefault()
{
    // The static is initialised once, on the first call, even if several threads arrive together.
    static Kernel::Immortal<Kernel::Counted<GlyphAtts const>> atts(Kernel::MakeCounted<GlyphAtts>());
    return *atts;
}

bool GlyphAtts::operator==(GlyphAtts const& other) const
{
    // The plain values come first, so that most differences are found before anything is archived.
    // Languages are compared by identifier, so separate objects for the same language are equal.
    return this == &other ||
           (size == other.size && horizontalScale == other.horizontalScale && bold == other.bold &&
            italic == other.italic && Language::GetIdentifier(language) == Language::GetIdentifier(other.language) &&
            HaveSameValue(fill, other.fill) && HaveSameValue(lineFill, other.lineFill) &&
            HaveSameValue(lineStyle, other.lineStyle));
}

void GlyphAtts::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Size"_tag, size);
    out.SaveType("HScl"_tag, horizontalScale);
    out.SaveType("Bold"_tag, bold);
    out.SaveType("Ital"_tag, italic);
    out.SaveType("Lang"_tag, Language::GetIdentifier(language));
    SaveObjectProperty(out, "Fill"_tag, fill);
    SaveObjectProperty(out, "LnFl"_tag, lineFill);
    SaveObjectProperty(out, "LnSt"_tag, lineStyle);
}

void GlyphAtts::Load(Kernel::InSerialiser const& in)
{
    in.LoadType("Size"_tag, size);
    in.LoadType("HScl"_tag, horizontalScale);
    // Zero is accepted, while negative, infinite and NaN values are refused: size and scale go
    // straight into the matrix that places glyph outlines.
    if (!std::isfinite(size) || !std::isfinite(horizontalScale) || size < 0 || horizontalScale < 0)
        throw Kernel::LoadException("A stored text has no valid size");
    in.LoadType("Bold"_tag, bold);
    in.LoadType("Ital"_tag, italic);
    // The language is stored as its identifier and made again from it; without one, the field
    // keeps what it had.
    if (Kernel::String identifier; in.LoadType("Lang"_tag, identifier))
        language = Language::Make(identifier);
    LoadObjectProperty(in, "Fill"_tag, fill);
    LoadObjectProperty(in, "LnFl"_tag, lineFill);
    LoadObjectProperty(in, "LnSt"_tag, lineStyle);
}

void LinkedFileAtt::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Path"_tag, m_path);
}

bool LinkedFileAtt::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    in.LoadType("Path"_tag, m_path);
    return true;
}

void TocAtt::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Styl"_tag, m_tocStyleName);
    out.SaveTypes("Head"_tag, m_headingStyles);
}

bool TocAtt::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    in.LoadType("Styl"_tag, m_tocStyleName);
    in.LoadTypes("Head"_tag, m_headingStyles);
    return true;
}

Kernel::Counted<ParagraphAtts const> const& ParagraphAtts::GetDefault()
{
    static Kernel::Immortal<Kernel::Counted<ParagraphAtts const>> atts(Kernel::MakeCounted<ParagraphAtts>());
    return *atts;
}

void ParagraphAtts::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Styl"_tag, styleName);
    out.SaveTypeUnlessDefault("Numb"_tag, numbered);
    SaveObjectProperty(out, "Link"_tag, linkedFile);
    SaveObjectProperty(out, "Toc "_tag, toc);
}

void ParagraphAtts::Load(Kernel::InSerialiser const& in)
{
    in.LoadType("Styl"_tag, styleName);
    in.LoadType("Numb"_tag, numbered);
    LoadObjectProperty(in, "Link"_tag, linkedFile);
    // Keeps the promise that linkedFile is never empty. A missing toc is left empty, since that is
    // what marks a paragraph outside a table.
    if (!linkedFile)
        linkedFile = LinkedFileAtt::GetDefault();
    LoadObjectProperty(in, "Toc "_tag, toc);
}

} // namespace Story
