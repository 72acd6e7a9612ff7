#pragma once

#include "platform/kernel/Affine.h"
#include "platform/story/Attributes.h"

namespace Story {

/// Names the paragraph attributes, by the kind of their value. Streams store these values.
struct ParagraphAtt
{
    enum class String
    {
        StyleName = 0,
    };

    enum class Object
    {
        Toc = 6,
        LinkedFile = 7,
    };
};

/// A change of formatting. Immutable.
class CORVANE_API Delta : public Kernel::Serialisable
{
public:
    /// Each returns the changed attributes, or the given ones if it has nothing to say about them.
    virtual Kernel::Counted<GlyphAtts const> ApplyToGlyph(GlyphAtts const& atts) const { return &atts; }
    virtual Kernel::Counted<ParagraphAtts const> ApplyToParagraph(ParagraphAtts const& atts) const { return &atts; }
};

/// A delta that sets one paragraph attribute. An object of the wrong class counts as the attribute's default.
CORVANE_API Kernel::Counted<Delta const> MakeDelta(ParagraphAtt::String att, Kernel::String value);
CORVANE_API Kernel::Counted<Delta const> MakeDelta(ParagraphAtt::Object att,
                                                   Kernel::Counted<Kernel::Serialisable const> value);

/// Scales text as a matrix would: its size with the y axis, its width with the x axis.
class CORVANE_API TransformDelta : public Delta
{
    CORVANE_SERIALISABLE(TransformDelta)

    explicit TransformDelta(Kernel::Affine const& scale = {}) : m_scale(scale) {}

    Kernel::Counted<GlyphAtts const> ApplyToGlyph(GlyphAtts const& atts) const override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    Kernel::Affine m_scale;
};

/// The content of a TOC style: the settings that its tables of contents copy. It formats no text itself.
class CORVANE_API TocStyleDelta : public Delta
{
    CORVANE_SERIALISABLE(TocStyleDelta)

    /// Takes a copy: a table of contents keeps its attribute to itself.
    explicit TocStyleDelta(TocAtt const& toc = {}) : m_toc(toc.Clone()) {}

    Kernel::Counted<TocAtt const> const& GetTocAtt() const { return m_toc; }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    Kernel::Counted<TocAtt const> m_toc;
};

/// Empty for a delta of another kind.
CORVANE_API Kernel::Counted<TocStyleDelta const> GetTocStyleDeltaFromDelta(Delta const* delta);

} // namespace Story
