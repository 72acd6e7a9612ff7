#include "platform/kernel/Affine.h"
#include "platform/kernel/Cast.h"
#include "platform/kernel/Rollback.h"
#include "platform/kernel/Stream.h"
#include "platform/kernel/Trace.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Kernel;

namespace {

TEST(Affine, InverseOfRegularSingularAndUndefinedMatrices)
{
    EXPECT_EQ(InverseAffineParams({2, -1, 3, -1, 1, 4}), (Affine{1, 1, -7, 1, 2, -11}));
    EXPECT_EQ(InverseAffineParams({1e-129, 0, 5, 0, 1, 6}), (Affine{0, 0, -5, 0, 0, -6}));
    EXPECT_EQ(InverseAffineParams({1e-127, 0, 0, 0, 1, 0}).yy, 1);
    EXPECT_TRUE(std::isnan(InverseAffineParams({NAN, 0, 0, 0, 1, 0}).xx));
    // The unit step is a difference of mapped points, so a huge translation swallows it.
    EXPECT_EQ(AffineTransformFromParams({2, 0, 5, 1, 1, 1e20}).unitX, (PointT<double>{2, 0}));
}

struct Left : virtual Countable
{};
struct Right : virtual Countable
{};
template <int Padding>
struct Padded : Left
{
    char padding[Padding * 8]{};
};
template <int Padding>
struct Both : Padded<Padding>, Right
{};

TEST(Cast, AgreesWithDynamicCastForMoreTypesThanItRemembers)
{
    std::vector<Counted<Left>> objects{nullptr};
    [&]<int... N>(std::integer_sequence<int, N...>)
    {
        (objects.insert(objects.end(), {MakeCounted<Both<N + 1>>(), MakeCounted<Padded<N + 1>>()}), ...);
    }
    (std::make_integer_sequence<int, 8>());

    for (int round = 0; round < 2; ++round) {
        for (Left* object : objects) {
            EXPECT_EQ(CachedInterfaceCast<Right>(object), dynamic_cast<Right*>(object));
            EXPECT_EQ(CachedInterfaceCast<Right>(object), dynamic_cast<Right*>(object));
        }
    }
}

TEST(Rollback, ARefusalIsTracedOnceByTheRollbackThatEndsIt)
{
    std::vector<std::string> traces;
    TraceSession const traced([&](std::string_view text) { traces.emplace_back(text); });
    Rollback::Refuse("outside\n");
    {
        Rollback step;
        {
            // A part that the step tries and gives up takes its refusal with it.
            Rollback tried;
            Rollback::Refuse("tried\n");
            EXPECT_TRUE(tried.IsRefused());
        }
        EXPECT_FALSE(step.IsRefused());
        {
            Rollback part;
            Rollback::Refuse("first\n");
            Rollback::Refuse("second\n");
            part.Commit();
        }
        EXPECT_TRUE(step.IsRefused());
        EXPECT_EQ(traces.size(), 2U);
        step.Undo();
        EXPECT_FALSE(step.IsRefused());
    }
    EXPECT_EQ(traces, (std::vector<std::string>{"outside\n", "tried\n", "first\n"}));
}

TEST(String, MalformedUtf8BecomesReplacementCharacters)
{
    std::u32string const text = U"a\u00E9\u20AC\U0001F600";
    EXPECT_EQ(ToUtf8(text), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(ToUtf32(ToUtf8(text)), text);
    for (String const malformed : {"\x80", "\xC0\x80", "\xED\xA0\x80", "\xE2\x82", "\xF4\x90\x80\x80", "\xFF"})
        EXPECT_EQ(ToUtf32(malformed + "z"), U"\uFFFDz");
}

TEST(File, AWriteThatFailsLateIsReportedByClose)
{
    File file;
    ASSERT_TRUE(file.Open("/dev/full"));
    file.Write(AsBytes("buffered"));
    EXPECT_FALSE(file.Close());
    EXPECT_FALSE(File::ReadAll("/dev/zero"));
}

} // namespace
