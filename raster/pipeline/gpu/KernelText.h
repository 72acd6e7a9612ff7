#pragma once

#include <initializer_list>
#include <string_view>

namespace Raster {

/// One function of a kernel, laid out at compile time in the frame that all fixed texts share. Declare it
/// `constexpr` and static: composed texts are remembered by the addresses of their parts.
class KernelText
{
public:
    static constexpr int UsualIndent = 8;
    static constexpr int SamplerIndent = 12;

    consteval KernelText(std::string_view header, std::initializer_list<std::string_view> body,
                         int indent = UsualIndent)
    {
        AddLine(indent, "");
        AddLine(indent, header);
        AddLine(indent, "{");
        for (std::string_view const line : body)
            AddLine(indent + BodyIndent, line);
        AddLine(indent, "}");
        AddLine(indent, "");
        AddLine(indent, "");
    }

    constexpr operator char const*() const { return m_text; }

private:
    static constexpr int BodyIndent = 4;
    static constexpr int Capacity = 1536; ///< A longer text doesn't compile.

    constexpr void AddLine(int indent, std::string_view line)
    {
        m_text[m_length++] = '\n';
        while (indent-- > 0)
            m_text[m_length++] = ' ';
        for (char const character : line)
            m_text[m_length++] = character;
    }

    char m_text[Capacity + 1]{};
    int m_length = 0;
};

/// The header of every stage of a ChainedTransform.
inline constexpr std::string_view TransformHeader =
    "inline float2 Transform(float2 location, params_address_space float* transform_params)";

} // namespace Raster
