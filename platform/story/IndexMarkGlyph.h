#pragma once

#include "platform/story/Glyph.h"
#include "platform/story/Index.h"

namespace Story {

/// Ties its place in the text to a topic of the index. It is invisible.
class CORVANE_API IndexMarkGlyph : public Glyph
{
    CORVANE_SERIALISABLE(IndexMarkGlyph)

    explicit IndexMarkGlyph(Kernel::Counted<IndexTopic const> topic = {}, Kernel::String styleName = {})
        : m_topic(std::move(topic)), m_styleName(std::move(styleName))
    {}

    Kernel::Counted<IndexTopic const> const& GetTopic() const { return m_topic; }
    /// The style of the mark's page number in the index; empty for the usual one.
    Kernel::String const& GetStyleName() const { return m_styleName; }

    Kernel::Counted<Glyph> Clone() const override { return Kernel::MakeCounted<IndexMarkGlyph>(*this); }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    Kernel::Counted<IndexTopic const> m_topic;
    Kernel::String m_styleName;
};

} // namespace Story
