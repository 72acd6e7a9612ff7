/*
 * Runs lists of accepted and refused tags through IsWellFormedLanguageTag, then checks that
 * GetLanguageTag gives a well-formed tag whatever identifier the language was made from.
 */
#include "platform/epub/Markup.h"

#include <gmock/gmock.h>

namespace {

TEST(LanguageTag, OnlyWellFormedTagsAreWritten)
{
    // Letter case does not matter, and eight letters is the longest primary language. Old
    // registered tags such as i-klingon pass as whole words, which is why i-nonsense fails below.
    for (char const* tag :
         {"de", "de-AT", "zh-Hant-TW", "sr-Latn-RS", "es-419", "zh-yue-HK", "sl-rozaj-biske", "de-CH-1901",
          "en-US-u-islamcal", "en-a-bbb-x-a-ccc", "x-whatever", "qaa-Qaaa-QM-x-southern", "i-klingon", "EN-gb-OED",
          "art-lojban", "zh-min-nan", "DE-at", "tlh", "abcdefgh"})
        EXPECT_TRUE(EPub::IsWellFormedLanguageTag(tag)) << tag;
    // A single letter such as the a in en-a needs a longer subtag after it, and ab may take three
    // extensions of three letters but not four.
    for (char const* tag : {"",
                            "@@",
                            "__",
                            "-",
                            "en-",
                            "-en",
                            "en--GB",
                            "x",
                            "de-x",
                            "d",
                            "abcdefghi",
                            "de-AT-",
                            "de-419-DE",
                            "en-a",
                            "en-a-x",
                            "en-GB-a-b",
                            "zh-Hant-Hans",
                            "de_AT",
                            "de AT",
                            "dé",
                            "i-nonsense",
                            "ab-abc-abc-abc-abc",
                            "en-12345678901",
                            "\xFF\xFE"})
        EXPECT_FALSE(EPub::IsWellFormedLanguageTag(tag)) << tag;

    auto const tag = [](Kernel::String const& identifier) {
        return EPub::GetLanguageTag(Story::Language::Make(identifier).Get());
    };
    // The underscore form is refused as a tag above, but as an identifier it is converted. What
    // cannot become a tag gives und, the standard code for an undetermined language.
    EXPECT_EQ(tag("de_AT"), "de-AT");
    EXPECT_EQ(tag(std::string(1000, 'a')), "und");
    EXPECT_EQ(tag("@@"), "und");
    EXPECT_EQ(tag(""), "und");
}

} // namespace
