#pragma once

#include <optional>
#include <string_view>

// The picture formats that every reading system shows, told apart by their content.
namespace EPub {

struct PictureType
{
    enum class Format
    {
        Png,
        Jpeg,
        Gif,
        Svg,
    };

    Format format;
    char const* extension;
    char const* mediaType;
};

/// The format that the first bytes claim, if any.
std::optional<PictureType> ClaimPictureType(std::string_view content);

/// Whether the content decodes, up to where its size and the layout of its pixels are known, as the format. For SVG,
/// which readers parse whole, that is the whole document.
bool IsWholePicture(PictureType::Format format, std::string_view content);

} // namespace EPub
