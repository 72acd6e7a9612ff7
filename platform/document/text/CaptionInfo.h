#pragma once

#include "platform/document/Node.h"
#include "platform/story/Glyph.h"

class DocumentController;

/// Describes a caption: its text, its paragraph style and the side of its object on which it stands. Immutable.
class CORVANE_API CaptionInfo : public Kernel::Serialisable
{
    CORVANE_SERIALISABLE(CaptionInfo)

    enum class Side
    {
        Below,
        Above,
    };

    explicit CaptionInfo(Story::GlyphString text = {}, Kernel::String paragraphStyle = {}, Side side = Side::Below)
        : m_text(std::move(text)), m_paragraphStyle(std::move(paragraphStyle)), m_side(side)
    {}

    Story::GlyphString const& GetText() const { return m_text; }
    /// May be empty.
    Kernel::String const& GetParagraphStyle() const { return m_paragraphStyle; }

    /// Room for one line of the document's default text.
    double GetDefaultFrameHeight(DocumentController& controller) const;

    /// A rectangle as wide as the node, and the transform that puts it beside the node in spread space. Without a
    /// node the caption stands in the spread's corner.
    Kernel::RectT<double> GetPositionForCaption(Node const* node, double height, Geometry::Transform& transform) const;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    Story::GlyphString m_text;
    Kernel::String m_paragraphStyle;
    Side m_side;
};
