/*
 * Implements the formatting changes that can be applied to text and stored in streams. Applying
 * one copies the given attributes, alters the copy and returns it, so attributes shared with other
 * text are never touched. The two paragraph deltas are private to this code and are made through
 * MakeDelta, which picks the class by the kind of attribute. TocStyleDelta changes no text and
 * only carries settings, which GetTocStyleDeltaFromDelta gives access to.
 */
#include "platform/story/Delta.h"

#include "platform/kernel/Properties.h"

#include <cmath>

namespace Story {
namespace {

/// Sets the name of the paragraph style.
class StyleNameDelta : public Delta
{
    CORVANE_SERIALISABLE(StyleNameDelta)

    explicit StyleNameDelta(Kernel::String name = {}) : m_name(std::move(name)) {}

    Kernel::Counted<ParagraphAtts const> ApplyToParagraph(ParagraphAtts const& atts) const override
    {
        auto changed = Kernel::MakeCounted<ParagraphAtts>(atts);
        changed->styleName = m_name;
        return changed;
    }

    void Save(Kernel::OutSerialiser& out) const override { out.SaveType("Name"_tag, m_name); }

    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short) override
    {
        in.LoadType("Name"_tag, m_name);
        return true;
    }

private:
    Kernel::String m_name;
};

/// Sets a paragraph attribute that is an object.
class ParagraphObjectDelta : public Delta
{
    CORVANE_SERIALISABLE(ParagraphObjectDelta)

    ParagraphObjectDelta() = default;
    // SetValue reads m_att, so the attribute must be initialised before it runs.
    ParagraphObjectDelta(ParagraphAtt::Object att, Kernel::Serialisable const* value) : m_att(att) { SetValue(value); }

    // The casts find the right class because SetValue let no other into m_value.
    Kernel::Counted<ParagraphAtts const> ApplyToParagraph(ParagraphAtts const& atts) const override
    {
        auto changed = Kernel::MakeCounted<ParagraphAtts>(atts);
        if (m_att == ParagraphAtt::Object::Toc)
            changed->toc = CachedInterfaceCast<TocAtt>(m_value);
        else
            changed->linkedFile = CachedInterfaceCast<LinkedFileAtt>(m_value);
        return changed;
    }

    void Save(Kernel::OutSerialiser& out) const override
    {
        out.SaveEnum("Att "_tag, m_att, Serialiser);
        SaveObjectProperty(out, "Valu"_tag, m_value);
    }

    // The attribute has to be read first, as it decides which class SetValue accepts. The value is
    // loaded as a plain object and then checked, so a stream gets the same treatment as a caller.
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short) override
    {
        in.LoadEnum("Att "_tag, m_att, Serialiser);
        Kernel::Counted<Kernel::Serialisable> value;
        in.LoadObject("Valu"_tag, value);
        SetValue(value);
        return true;
    }

private:
    // First and last valid value; a new attribute outside them needs the range widened.
    static constexpr Kernel::EnumSerialiser<ParagraphAtt::Object> Serialiser{"PObj"_tag, ParagraphAtt::Object::Toc,
                                                                             ParagraphAtt::Object::LinkedFile};

    // Replaces an object of the wrong class by the attribute's default: none for a table of
    // contents, the shared default object for a linked file.
    void SetValue(Kernel::Serialisable const* value)
    {
        if (m_att == ParagraphAtt::Object::Toc)
            m_value = CachedInterfaceCast<TocAtt>(value);
        else if (CachedInterfaceCast<LinkedFileAtt>(value))
            m_value = value;
        else
            m_value = LinkedFileAtt::GetDefault();
    }

    ParagraphAtt::Object m_att = ParagraphAtt::Object::Toc;
    Kernel::Counted<Kernel::Serialisable const> m_value;
};

CORVANE_REGISTER_VALUE(StyleNameDelta, "@DSN"_tag);
CORVANE_REGISTER(ParagraphObjectDelta, "@DPO"_tag);

} // namespace

CORVANE_REGISTER_VALUE(TransformDelta, "@DTr"_tag);
CORVANE_REGISTER_VALUE(TocStyleDelta, "@DTc"_tag);

// The attribute goes unused because StyleName is its only value.
Kernel::Counted<Delta const> MakeDelta(ParagraphAtt::String, Kernel::String value)
{
    return Kernel::MakeCounted<StyleNameDelta>(std::move(value));
}

Kernel::Counted<Delta const> MakeDelta(ParagraphAtt::Object att, Kernel::Counted<Kernel::Serialisable const> value)
{
    return Kernel::MakeCounted<ParagraphObjectDelta>(att, value);
}

// Takes the lengths of the matrix's two axes, so a pure rotation changes nothing. Scaling by 3
// across and 2 down turns size 10 into 20 and a horizontal scale of 1 into 3 / 2 = 1.5; the width,
// their product, grows from 10 to 30.
Kernel::Counted<GlyphAtts const> TransformDelta::ApplyToGlyph(GlyphAtts const& atts) const
{
    auto const across = std::hypot(m_scale.xx, m_scale.yx);
    auto const down = std::hypot(m_scale.xy, m_scale.yy);
    auto changed = Kernel::MakeCounted<GlyphAtts>(atts);
    changed->size *= down;
    changed->horizontalScale *= across / down;
    // A matrix that flattens the y axis makes down 0 and the quotient infinite or not a number.
    // The text then keeps its attributes.
    if (!std::isfinite(changed->size) || !std::isfinite(changed->horizontalScale))
        return &atts;
    return changed;
}

void TransformDelta::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Scal"_tag, m_scale);
}

bool TransformDelta::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    in.LoadType("Scal"_tag, m_scale);
    return true;
}

void TocStyleDelta::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "Toc "_tag, m_toc);
}

// Fails without settings, so that a loaded delta has some to copy.
bool TocStyleDelta::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    LoadObjectProperty(in, "Toc "_tag, m_toc);
    return m_toc != nullptr;
}

Kernel::Counted<TocStyleDelta const> GetTocStyleDeltaFromDelta(Delta const* delta)
{
    return CachedInterfaceCast<TocStyleDelta>(delta);
}

} // namespace Story
