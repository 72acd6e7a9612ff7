#pragma once

#include "platform/geometry/Curve.h"
#include "platform/kernel/Immortal.h"

#include <memory>

namespace Story {

/// A typeface. Lengths are in ems, with y pointing down from the baseline. Safe to use from several threads.
class Font
{
public:
    struct Shape
    {
        double advance = 0;
        Geometry::PolyCurveDbl outline;
    };

    /// Throws when the font file cannot be read.
    static Font const& Get(bool bold);
    ~Font();

    double GetAscent() const { return m_ascent; }
    double GetDescent() const { return m_descent; }

    /// Lives as long as the font. A character that the font lacks has the shape of a box.
    Shape const& GetShape(char32_t character) const;

private:
    friend class Kernel::Immortal<Font const>;
    struct Face;

    explicit Font(char const* path);

    std::unique_ptr<Face> m_face;
    double m_ascent = 0;
    double m_descent = 0;
};

} // namespace Story
