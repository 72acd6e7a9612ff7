#include "platform/story/Unicode.h"

#include <gtest/gtest.h>

namespace {

TEST(UpperCase, MapsFullyAndMayLengthenTheText)
{
    struct Case
    {
        char const* text;
        char const* upper;
    };
    Case const cases[]{
        {"straße", "STRASSE"},
        {"ﬁx", "FIX"},                    // a ligature becomes two letters
        {"ǆemal", "ǄEMAL"},               // a digraph with a title-case form takes its upper case
        {"\u0390", "\u0399\u0308\u0301"}, // one letter becomes three code points
        {"Iı i", "II I"},                 // the root locale has no dotted capital I
        {"ABC 123 {}", "ABC 123 {}"},
        {"", ""},
    };
    for (Case const& test : cases)
        EXPECT_EQ(Kernel::ToUtf8(Story::ToUpperCase(Kernel::ToUtf32(test.text))), test.upper) << test.text;
}

} // namespace
