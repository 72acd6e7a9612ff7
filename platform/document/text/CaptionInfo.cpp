#include "platform/document/text/CaptionInfo.h"

#include "platform/document/DocumentController.h"
#include "platform/kernel/Properties.h"
#include "platform/story/Font.h"

CORVANE_REGISTER(CaptionInfo, "@Cap"_tag);

namespace {

constexpr double Gap = 4;
constexpr double WidthWithoutNode = 200;
constexpr Kernel::EnumSerialiser<CaptionInfo::Side> Sides{"CpSd"_tag, CaptionInfo::Side::Below,
                                                          CaptionInfo::Side::Above};

} // namespace

double CaptionInfo::GetDefaultFrameHeight(DocumentController& controller) const
{
    auto const& atts = *controller.GetDocumentDefaults()->glyphAtts;
    auto const& font = Story::Font::Get(atts.bold);
    return font.GetAscent() * atts.size + font.GetDescent() * atts.size;
}

Kernel::RectT<double> CaptionInfo::GetPositionForCaption(Node const* node, double height,
                                                         Geometry::Transform& transform) const
{
    auto const box = node ? node->GetSpreadBaseBox() : Kernel::EmptyBox;
    if (box == Kernel::EmptyBox) {
        transform = {};
        return {0, 0, WidthWithoutNode, height};
    }
    auto const top = m_side == Side::Below ? box.bottom + Gap : box.top - Gap - height;
    transform = Geometry::Transform::Translation(box.left, top);
    return {0, 0, box.Width(), height};
}

void CaptionInfo::Save(Kernel::OutSerialiser& out) const
{
    SaveClassProperty(out, "Text"_tag, m_text);
    out.SaveType("Styl"_tag, m_paragraphStyle);
    out.SaveEnum("Side"_tag, m_side, Sides);
}

bool CaptionInfo::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    LoadClassProperty(in, "Text"_tag, m_text);
    in.LoadType("Styl"_tag, m_paragraphStyle);
    in.LoadEnum("Side"_tag, m_side, Sides);
    return true;
}
