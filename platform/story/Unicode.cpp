#include "platform/story/Unicode.h"

#include "platform/kernel/Exception.h"

#include <memory>
#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace Story {
namespace {

icu::UnicodeString ToIcu(std::u32string_view text)
{
    icu::UnicodeString result;
    for (char32_t const character : text)
        result.append(static_cast<UChar32>(character));
    return result;
}

} // namespace

std::vector<TextSpan> FindWords(std::u32string_view text)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> const breaks(
        icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status))
        throw Kernel::Exception("The rules for word boundaries cannot be loaded");
    auto const units = ToIcu(text);
    breaks->setText(units);

    std::vector<TextSpan> words;
    std::size_t begin = 0;
    for (auto from = breaks->first(), to = breaks->next(); to != icu::BreakIterator::DONE;
         from = to, to = breaks->next()) {
        auto const end = begin + static_cast<std::size_t>(units.countChar32(from, to - from));
        if (breaks->getRuleStatus() >= UBRK_WORD_NONE_LIMIT)
            words.push_back({begin, end});
        begin = end;
    }
    return words;
}

Kernel::String FoldCase(std::string_view text)
{
    Kernel::String folded;
    return ToIcu(Kernel::ToUtf32(text)).foldCase().toUTF8String(folded);
}

std::u32string ToUpperCase(std::u32string_view text)
{
    Kernel::String upper;
    return Kernel::ToUtf32(ToIcu(text).toUpper(icu::Locale::getRoot()).toUTF8String(upper));
}

bool IsEqualNoCase(std::string_view a, std::string_view b)
{
    return FoldCase(a) == FoldCase(b);
}

Kernel::String Trim(std::string_view text)
{
    auto const characters = Kernel::ToUtf32(text);
    std::u32string_view rest = characters;
    while (!rest.empty() && u_isUWhiteSpace(static_cast<UChar32>(rest.back())))
        rest.remove_suffix(1);
    while (!rest.empty() && u_isUWhiteSpace(static_cast<UChar32>(rest.front())))
        rest.remove_prefix(1);
    return Kernel::ToUtf8(rest);
}

} // namespace Story
