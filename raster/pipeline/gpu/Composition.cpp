/*
 * Puts kernel texts together by filling numbered placeholders. DefineFunction and NestInStructs
 * are built on FormatKernelFragment, while Rename also wraps a text in preprocessor lines and
 * leaves the text itself untouched.
 */
#include "raster/pipeline/gpu/Composition.h"

#include "platform/kernel/String.h"

namespace Raster {

std::string FormatKernelFragment(std::string_view pattern, std::initializer_list<std::string> texts)
{
    std::string text;
    Kernel::AppendFormatVT(text, pattern, texts);
    return text;
}

std::string DefineFunction(std::string_view header, std::string const& body)
{
    return FormatKernelFragment("\n%1\n{\n%2\n}", {std::string(header), body});
}

std::string NestInStructs(std::string_view header, std::string const& left, std::string const& right,
                          std::string const& body)
{
    constexpr char pattern[] = "struct Left\n{\nstatic %1\n};\n\nstruct Right\n{\nstatic %2\n};\n\n%3";
    return DefineFunction(header, FormatKernelFragment(pattern, {left, right, body}));
}

std::string Rename(std::string const& text, std::initializer_list<std::pair<std::string, std::string>> names)
{
    auto const forEachName = [&](char const* line) {
        std::string lines;
        for (auto const& [name, replacement] : names)
            Kernel::AppendFormatVT(lines, line, {name, replacement});
        return lines;
    };
    // The outer meaning of each name is saved before it is replaced and restored at the end, so
    // renamed texts can be nested: a name inside a part gets the part's replacement, and after the
    // part it has the outer one again.
    return forEachName("\n#pragma push_macro(\"%1\")") + forEachName("\n#undef %1") + forEachName("\n#define %1 %2") +
           "\n" + text + forEachName("\n#undef %1") + forEachName("\n#pragma pop_macro(\"%1\")");
}

} // namespace Raster
