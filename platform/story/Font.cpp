#include "platform/story/Font.h"
#include "platform/kernel/Immortal.h"

#include "platform/kernel/Exception.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Story {
namespace {

/// Turns the contours that FreeType walks into closed curves.
class OutlineBuilder
{
public:
    static Geometry::PolyCurveDbl Build(FT_Outline& outline, double unitsPerEm)
    {
        OutlineBuilder builder(unitsPerEm);
        FT_Outline_Funcs const steps{&MoveTo, &LineTo, &ConicTo, &CubicTo, 0, 0};
        FT_Outline_Decompose(&outline, &steps, &builder);

        Geometry::PolyCurveDbl result;
        for (auto& contour : builder.m_contours) {
            contour.Close();
            if (!contour.empty())
                result.Add(std::move(contour));
        }
        return result;
    }

private:
    explicit OutlineBuilder(double unitsPerEm) : m_unitsPerEm(unitsPerEm) {}

    Geometry::Point ToPoint(FT_Vector const* point) const
    {
        return {static_cast<double>(point->x) / m_unitsPerEm, static_cast<double>(-point->y) / m_unitsPerEm};
    }

    static int MoveTo(FT_Vector const* to, void* user)
    {
        auto& self = *static_cast<OutlineBuilder*>(user);
        self.m_contours.emplace_back(self.ToPoint(to));
        return 0;
    }

    static int LineTo(FT_Vector const* to, void* user)
    {
        auto& self = *static_cast<OutlineBuilder*>(user);
        self.m_contours.back().LineTo(self.ToPoint(to));
        return 0;
    }

    static int ConicTo(FT_Vector const* control, FT_Vector const* to, void* user)
    {
        auto& self = *static_cast<OutlineBuilder*>(user);
        auto& contour = self.m_contours.back();
        auto const pull = self.ToPoint(control);
        auto const towardsPull = [&](Geometry::Point end) {
            return Geometry::Point{(end.x + 2 * pull.x) / 3, (end.y + 2 * pull.y) / 3};
        };
        auto const start = contour.empty() ? contour.GetStart() : contour.GetSegments().back().end;
        contour.CubicTo(towardsPull(start), towardsPull(self.ToPoint(to)), self.ToPoint(to));
        return 0;
    }

    static int CubicTo(FT_Vector const* control1, FT_Vector const* control2, FT_Vector const* to, void* user)
    {
        auto& self = *static_cast<OutlineBuilder*>(user);
        self.m_contours.back().CubicTo(self.ToPoint(control1), self.ToPoint(control2), self.ToPoint(to));
        return 0;
    }

    double m_unitsPerEm;
    std::vector<Geometry::CurveDbl> m_contours;
};

} // namespace

struct Font::Face
{
    ~Face() { FT_Done_FreeType(library); }

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::mutex mutex;
    /// By glyph, not by code: every code that the font lacks shares its missing glyph, so that what the font holds is
    /// bounded by its glyphs whatever codes a text brings. Made for each glyph when first asked for.
    std::vector<std::unique_ptr<Shape const>> shapes;
    /// The glyph of each code of the first plane, where most text lies, once asked for: a look-up in the font's own
    /// table of codes costs more than the rest of a glyph's layout. A fixed size, whatever the text.
    std::vector<std::uint16_t> planeGlyphs = std::vector<std::uint16_t>(PlaneCodes, UnknownGlyph);

    static constexpr std::size_t PlaneCodes = 0x10000;
    static constexpr std::uint16_t UnknownGlyph = 0xFFFF;

    std::size_t FindGlyph(char32_t character)
    {
        if (character >= PlaneCodes)
            return FT_Get_Char_Index(face, character);
        auto& known = planeGlyphs[character];
        if (known == UnknownGlyph)
            known = static_cast<std::uint16_t>(std::min<FT_UInt>(FT_Get_Char_Index(face, character), UnknownGlyph - 1));
        return known;
    }
};

Font const& Font::Get(bool bold)
{
    if (bold) {
        static Kernel::Immortal<Font const> font(CORVANE_FONT_DIRECTORY "/DejaVuSans-Bold.ttf");
        return *font;
    }
    static Kernel::Immortal<Font const> font(CORVANE_FONT_DIRECTORY "/DejaVuSans.ttf");
    return *font;
}

Font::Font(char const* path) : m_face(std::make_unique<Face>())
{
    if (FT_Init_FreeType(&m_face->library) != 0 || FT_New_Face(m_face->library, path, 0, &m_face->face) != 0)
        throw Kernel::Exception(std::string("The font ") + path + " cannot be read");
    double const unitsPerEm = m_face->face->units_per_EM;
    m_ascent = m_face->face->ascender / unitsPerEm;
    m_descent = -m_face->face->descender / unitsPerEm;
    m_face->shapes.resize(static_cast<std::size_t>(std::max<FT_Long>(m_face->face->num_glyphs, 1)));
}

Font::~Font() = default;

Font::Shape const& Font::GetShape(char32_t character) const
{
    std::lock_guard const lock(m_face->mutex);
    // 0, the missing glyph, for a code that the font lacks.
    auto glyph = m_face->FindGlyph(character);
    glyph = glyph < m_face->shapes.size() ? glyph : 0;
    auto& shape = m_face->shapes[glyph];
    if (shape)
        return *shape;
    Shape made;
    // Unscaled outlines are not hinted, so layout is the same at every size.
    if (FT_Load_Glyph(m_face->face, static_cast<FT_UInt>(glyph), FT_LOAD_NO_SCALE) == 0) {
        double const unitsPerEm = m_face->face->units_per_EM;
        auto& slot = *m_face->face->glyph;
        made = {static_cast<double>(slot.advance.x) / unitsPerEm, OutlineBuilder::Build(slot.outline, unitsPerEm)};
    }
    shape = std::make_unique<Shape const>(std::move(made));
    return *shape;
}

} // namespace Story
