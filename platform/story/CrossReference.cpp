/*
 * Stores anchors and the glyphs that quote them, and decides which anchor a reference means. Each
 * Save writes its members under tags that the matching Load reads back, so a tag changed on one
 * side alone loses the value. Load also guards what the objects rely on, by failing when a
 * required object is absent.
 */
#include "platform/story/CrossReference.h"

#include "platform/kernel/Properties.h"

namespace Story {

CORVANE_REGISTER(AnchorData, "@Anc"_tag);
CORVANE_REGISTER(AnchorGlyph, "@GAn"_tag);
CORVANE_REGISTER_VALUE(CrossReferenceAtt, "@XRA"_tag);
CORVANE_REGISTER(CrossReferenceGlyph, "@GXR"_tag);

void AnchorData::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Name"_tag, m_name);
    out.SaveType("Uid "_tag, m_uid);
}

bool AnchorData::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    in.LoadType("Name"_tag, m_name);
    in.LoadType("Uid "_tag, m_uid);
    return true;
}

void AnchorGlyph::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "Anch"_tag, m_anchor);
}

// An anchor glyph is of no use without its anchor, so loading fails if there is none.
bool AnchorGlyph::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    LoadObjectProperty(in, "Anch"_tag, m_anchor);
    return m_anchor != nullptr;
}

void CrossReferenceAtt::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Styl"_tag, m_styleName);
    out.SaveType("Pref"_tag, m_prefix);
    out.SaveType("Suff"_tag, m_suffix);
}

bool CrossReferenceAtt::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    in.LoadType("Styl"_tag, m_styleName);
    in.LoadType("Pref"_tag, m_prefix);
    in.LoadType("Suff"_tag, m_suffix);
    return true;
}

// The flag decides how RefersTo compares the anchor, so both are set together, and both through
// the rollback.
void CrossReferenceGlyph::SetAnchorData(Kernel::Counted<AnchorData> anchor, bool isDetached)
{
    Kernel::Rollback::Assign(this, m_anchor, std::move(anchor));
    Kernel::Rollback::Assign(this, m_isAnchorDetached, isDetached);
}

// An attached anchor matches by identity alone, even if another has the same identifier. Only a
// detached one is also compared by identifier. A reference without an anchor matches nothing.
bool CrossReferenceGlyph::RefersTo(AnchorData const& anchor) const
{
    return m_anchor == &anchor || (m_anchor && m_isAnchorDetached && m_anchor->GetUid() == anchor.GetUid());
}

void CrossReferenceGlyph::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "Att "_tag, m_att);
    out.SaveType("UiSc"_tag, m_uiScale);
    out.SaveEnum("Trgt"_tag, m_targetType, CrossReferenceTargetTypeEnumSerialiser::GetInstance());
    SaveObjectProperty(out, "Anch"_tag, m_anchor);
    out.SaveType("Dtch"_tag, m_isAnchorDetached);
    out.SaveType("Text"_tag, m_displayedText);
}

// Missing attributes fail the load, which keeps GetAtt from being empty. A missing anchor is
// accepted.
bool CrossReferenceGlyph::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    LoadObjectProperty(in, "Att "_tag, m_att);
    in.LoadType("UiSc"_tag, m_uiScale);
    in.LoadEnum("Trgt"_tag, m_targetType, CrossReferenceTargetTypeEnumSerialiser::GetInstance());
    LoadObjectProperty(in, "Anch"_tag, m_anchor);
    in.LoadType("Dtch"_tag, m_isAnchorDetached);
    in.LoadType("Text"_tag, m_displayedText);
    return m_att != nullptr;
}

bool IsCrossReferenceGlyph(Glyph const& glyph)
{
    return CachedInterfaceCast<CrossReferenceGlyph>(&glyph) != nullptr;
}

} // namespace Story
