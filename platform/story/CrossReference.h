#pragma once

#include "platform/kernel/PropType.h"
#include "platform/kernel/Rollback.h"
#include "platform/story/Glyph.h"

namespace Story {

/// A place in the text that other text can refer to.
class CORVANE_API AnchorData : public Kernel::Serialisable
{
    CORVANE_SERIALISABLE(AnchorData)

    explicit AnchorData(Kernel::String name = {}, Kernel::String uid = {})
        : m_name(std::move(name)), m_uid(std::move(uid))
    {}

    Kernel::String const& GetName() const { return m_name; }
    Kernel::String const& GetUid() const { return m_uid; }
    /// The binding is no part of the text, so it may change while the story is only read.
    void SetUid(Kernel::String uid) const { Kernel::Rollback::Assign(this, m_uid, std::move(uid)); }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    Kernel::String m_name;
    mutable Kernel::String m_uid;
};

/// Puts an anchor into the text. It is invisible.
class CORVANE_API AnchorGlyph : public Glyph
{
    CORVANE_SERIALISABLE(AnchorGlyph)

    explicit AnchorGlyph(Kernel::Counted<AnchorData> anchor = {}) : m_anchor(std::move(anchor)) {}

    Kernel::Counted<AnchorData> const& GetAnchorData() const { return m_anchor; }

    /// The copy holds the same anchor, so that references survive text being moved to a new story.
    Kernel::Counted<Glyph> Clone() const override { return Kernel::MakeCounted<AnchorGlyph>(m_anchor); }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    Kernel::Counted<AnchorData> m_anchor;
};

/// What a cross-reference quotes.
enum class CrossReferenceTargetType
{
    Anchor = 0,    ///< The anchor's name.
    Paragraph = 1, ///< The text of the paragraph that holds the anchor.
};

struct CrossReferenceTargetTypeEnumSerialiser
{
    static constexpr Kernel::EnumSerialiser<CrossReferenceTargetType> GetInstance()
    {
        return {"XRTT"_tag, CrossReferenceTargetType::Anchor, CrossReferenceTargetType::Paragraph};
    }
};

/// How a cross-reference is presented: its style, and the words around what it quotes. Immutable.
class CORVANE_API CrossReferenceAtt : public Kernel::Serialisable
{
    CORVANE_SERIALISABLE(CrossReferenceAtt)

    explicit CrossReferenceAtt(Kernel::String styleName = {}, Kernel::String prefix = {}, Kernel::String suffix = {})
        : m_styleName(std::move(styleName)), m_prefix(std::move(prefix)), m_suffix(std::move(suffix))
    {}

    bool IsSameStyle(CrossReferenceAtt const& other) const { return m_styleName == other.m_styleName; }
    Kernel::String Format(Kernel::String const& quoted) const { return m_prefix + quoted + m_suffix; }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    Kernel::String m_styleName;
    Kernel::String m_prefix;
    Kernel::String m_suffix;
};

/// Quotes an anchor. It shows the text that it was given when cross-references were last updated.
class CORVANE_API CrossReferenceGlyph : public FieldGlyph
{
    CORVANE_SERIALISABLE(CrossReferenceGlyph)

    /// Never empty.
    Kernel::Counted<CrossReferenceAtt const> const& GetAtt() const { return m_att; }
    void SetAtt(Kernel::Counted<CrossReferenceAtt const> att) { Kernel::Rollback::Assign(this, m_att, std::move(att)); }

    /// The scale at which the text was shown when the style was chosen.
    Kernel::Affine const& GetUiScale() const { return m_uiScale; }
    void SetUiScale(Kernel::Affine const& scale) { Kernel::Rollback::Assign(this, m_uiScale, scale); }

    CrossReferenceTargetType GetTargetType() const { return m_targetType; }
    void SetTargetType(CrossReferenceTargetType type) { Kernel::Rollback::Assign(this, m_targetType, type); }

    /// A detached anchor is not itself in the text: it stands for the one there that has its identifier.
    Kernel::Counted<AnchorData> const& GetAnchorData() const { return m_anchor; }
    bool IsAnchorDetached() const { return m_isAnchorDetached; }
    void SetAnchorData(Kernel::Counted<AnchorData> anchor, bool isDetached);
    bool RefersTo(AnchorData const& anchor) const;

    void SetDisplayedText(Kernel::String text) { Kernel::Rollback::Assign(this, m_displayedText, std::move(text)); }
    Kernel::String Expand(FieldDataSource const*) const override { return m_displayedText; }
    Kernel::Counted<Glyph> Clone() const override { return Kernel::MakeCounted<CrossReferenceGlyph>(*this); }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    Kernel::Counted<CrossReferenceAtt const> m_att = Kernel::MakeCounted<CrossReferenceAtt>();
    Kernel::Affine m_uiScale;
    CrossReferenceTargetType m_targetType = CrossReferenceTargetType::Anchor;
    Kernel::Counted<AnchorData> m_anchor;
    bool m_isAnchorDetached = false;
    Kernel::String m_displayedText;
};

CORVANE_API bool IsCrossReferenceGlyph(Glyph const& glyph);

} // namespace Story
