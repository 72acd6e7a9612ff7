/*
 * Checks how artboards make room when others are resized, first through
 * SetArtboardPropertiesCommand on a document and then on the layout functions by themselves. A
 * layout takes one ArtboardResize per artboard, with its old box, its new size and whether it
 * grows in both directions, and returns the boxes in the same order. LayOutEveryArtboard serves as
 * the yardstick for the layouts by axes and by pairs, which are also held against each other.
 * Whole numbers are compared exactly; on fractions some comparisons allow for rounding. Random
 * plans come from fixed seeds, so a failing trial can be repeated.
 */
#include "commands/settings/ArtboardLayout.h"
#include "commands/settings/SetArtboardPropertiesCommand.h"
#include "tests/support/DocumentTest.h"

#include <cmath>
#include <random>

using namespace Commands;
using testing::ElementsAre;

namespace {

using Axis = GridsAndGuidesInterface::Axis;
using Box = Kernel::RectT<double>;
using Margins = MarginsInterface::Margins;

// Compares the sum of the four edge differences with 1e-9, so a box with a NaN edge never matches.
// The listener gets the actual edges, to be shown when a match fails.
MATCHER_P(IsNear, box, "")
{
    *result_listener << arg.left << ' ' << arg.top << ' ' << arg.right << ' ' << arg.bottom;
    return std::abs(arg.left - box.left) + std::abs(arg.top - box.top) + std::abs(arg.right - box.right) +
               std::abs(arg.bottom - box.bottom) <
           1e-9;
}

/// The selected artboard A with a child, guides and margins; B to its right; D below B.
class Artboards : public DocumentTest
{
protected:
    Artboards()
    {
        // Tenths have no exact binary form, so scaling the guide at 0.1 and dividing it back may
        // give other bits than the stored value.
        properties.SetGuides(Axis::X, {40, 0.1});
        properties.SetGuides(Axis::Y, {20});
        properties.SetMargins({10, 10, 10, 10});
        properties.SetColumnGuides({5, 2});
        Select({a});
    }

    Counted<ArtboardNode> AddArtboard(Box const& box) { return Add(spread, MakeCounted<ArtboardNode>(box)); }

    static Counted<SetArtboardPropertiesCommand> MakeResize(double width, double height,
                                                            SpatialAnchor anchor = SpatialAnchor::TopLeft)
    {
        auto command = MakeCounted<SetArtboardPropertiesCommand>();
        command->SetDimensions({width, height});
        command->SetAnchorType(anchor);
        return command;
    }

    // D and B are added before A, so the order on the spread is not the order from left to right.
    // The order of these members matters as well: child needs a, and properties refers into it.
    Counted<ArtboardNode> d = AddArtboard({150, 150, 250, 250});
    Counted<ArtboardNode> b = AddArtboard({150, 0, 250, 100});
    Counted<ArtboardNode> a = AddArtboard({0, 0, 100, 100});
    Counted<ShapeNode> child = AddRectangle(a, "child", {10, 10, 20, 20});
    ArtboardProperties& properties = a->GetArtboardProperties();
};

TEST_F(Artboards, ContentsAndGuidesKeepToTheAnchorAndNeighboursKeepTheirGaps)
{
    struct Case
    {
        SpatialAnchor anchor;
        Box child;
        double xGuide, yGuide, margin, gutter, textScale;
    };
    // A grows from 100 to 120. The centre anchor moves the contents by half of the 20, so the
    // guide at 40 goes to 50; the top right anchor moves them by 20 across and not down. Stretch
    // multiplies by 120 / 100 instead, margins, gutter and text included: 40 becomes 48, 10
    // becomes 12 and 5 becomes 6.
    Case const cases[] = {{SpatialAnchor::Centre, {20, 20, 30, 30}, 50, 30, 10, 5, 1},
                          {SpatialAnchor::TopRight, {30, 10, 40, 20}, 60, 20, 10, 5, 1},
                          {SpatialAnchor::TopLeft, {10, 10, 20, 20}, 40, 20, 10, 5, 1},
                          {SpatialAnchor::None, {10, 10, 20, 20}, 40, 20, 10, 5, 1},
                          {SpatialAnchor::Stretch, {12, 12, 24, 24}, 48, 24, 12, 6, 1.2}};
    for (auto const& expected : cases) {
        SCOPED_TRACE(static_cast<int>(expected.anchor));
        CheckLifeCycle(MakeResize(120, 120, expected.anchor));
        EXPECT_THAT(a->GetBaseBox(), IsNear(Box{0, 0, 120, 120}));
        // Whatever the anchor, the neighbours keep their gap of 50. B shares A's rows and moves
        // across alone, while D lies diagonally and moves both ways, because A grows in both.
        EXPECT_THAT(b->GetSpreadBaseBox(), IsNear(Box{170, 0, 270, 100}));
        EXPECT_THAT(d->GetSpreadBaseBox(), IsNear(Box{170, 170, 270, 270}));
        EXPECT_THAT(child->GetSpreadBaseBox(), IsNear(expected.child));
        EXPECT_DOUBLE_EQ(properties.GetGuidesPixels96(Axis::X)[0], expected.xGuide);
        EXPECT_DOUBLE_EQ(properties.GetGuidesPixels96(Axis::Y)[0], expected.yGuide);
        EXPECT_DOUBLE_EQ(properties.GetMargins().bottom, expected.margin);
        EXPECT_DOUBLE_EQ(properties.GetColumnGuides().gutter, expected.gutter);
        EXPECT_DOUBLE_EQ(a->GetFrameTextScale().xx, expected.textScale);
        // The next case counts from 100 by 100 again.
        Undo();
    }
}

TEST_F(Artboards, UndoIsExactForAwkwardSizesAndTransforms)
{
    // Thirds, tenths and a turned artboard make the sums round, so a resize run backwards could
    // miss the old values in their last bits.
    child->SetTransform({0.3, 0.1, 0.7, -0.1, 0.3, 1.0 / 3});
    b->SetTransform({0.8, -0.6, 100, 0.6, 0.8, -50});
    AddRectangle(b, "turned");
    // A is selected twice and must still count once, or its old state could be recorded after it
    // was already resized.
    Select({b, a, a});
    for (auto const anchor : {SpatialAnchor::Stretch, SpatialAnchor::Centre}) {
        auto const command = MakeResize(77.7, 131.3, anchor);
        command->SetMargins({1, 2, 3, 4});
        CheckLifeCycle(command);
        EXPECT_NEAR(a->GetSpreadBaseBox().Width(), 77.7, 1e-9);
        EXPECT_NEAR(b->GetSpreadBaseBox().Height(), 131.3, 1e-9);
        Undo();
    }
}

TEST_F(Artboards, DisabledArtboardsAndImpossibleSizesAreNotResized)
{
    auto const point = AddArtboard({0, 0, 0, 0});
    auto const before = Snapshot();
    // A width that is zero, negative, infinite or not a number voids the whole request, including
    // the usable height of 50.
    for (double const width : {0.0, -5.0, HUGE_VAL, std::nan("")}) {
        Execute(MakeResize(width, 50));
        EXPECT_TRUE(Snapshot() == before) << width;
    }

    b->SetArtboardEnabled(false);
    // A shrinks by 50, and B follows from 150 to 100 with its own width of 100. Being disabled
    // thus stops the resize of B but not its move as a neighbour. The artboard without extent
    // cannot be scaled and stays as it is.
    Select({a, b, point});
    CheckLifeCycle(MakeResize(50, 100));
    EXPECT_THAT(b->GetSpreadBaseBox(), IsNear(Box{100, 0, 200, 100}));
    EXPECT_THAT(point->GetSpreadBaseBox(), IsNear(Box{0, 0, 0, 0}));
}

TEST_F(Artboards, AResizeThatLeavesTheHistoryAnnouncesNothing)
{
    for (bool const undone : {false, true}) {
        EXPECT_EQ(Execute(MakeResize(120, 130, SpatialAnchor::Centre)), Outcome::Stacked);
        EXPECT_THAT(NotificationNames(), testing::Contains("NodesDataChanged"));
        if (undone)
            Undo();
        // Clearing the history lets go of the command, once while its change stands and once after
        // it was taken back. Neither may announce a change, as the document stays as it is.
        controller->GetQueue().ClearHistory();
        EXPECT_THAT(NotificationNames(), testing::IsEmpty()) << (undone ? "undone" : "done");
    }
}

TEST_F(Artboards, AnArtboardOnAnotherSpreadIsRestoredToo)
{
    // The artboard that is resized is then not on the current spread, so the command has to
    // restore artboards by where they are, not by which spread is shown.
    controller->SetCurrentSpread(Add(document, MakeCounted<SpreadNode>(Box{0, 0, 10, 10})));
    CheckLifeCycle(MakeResize(120, 120, SpatialAnchor::Centre), {.storedCommand = false});
}

TEST_F(Artboards, EachSetterCopiesOnlyItsOwnProperties)
{
    auto command = MakeCounted<SetArtboardPropertiesCommand>();
    // Just the flag is given, so the artboard's margins of 10 must survive.
    command->SetUseMargins(true);
    CheckLifeCycle(command);
    EXPECT_TRUE(properties.GetUseMargins());
    EXPECT_EQ(properties.GetMargins(), (Margins{10, 10, 10, 10}));
    EXPECT_EQ(NotificationNames(), Strings{"GuidesChanged"});

    command = MakeCounted<SetArtboardPropertiesCommand>();
    command->SetDrawingScale(true, MakeCounted<DrawingScale>(50));
    CheckLifeCycle(command);
    // The margins flag that the command before set still holds, so this one has not written over
    // it.
    EXPECT_TRUE(properties.GetUseDrawingScale() && properties.GetUseMargins());
    EXPECT_EQ(properties.GetDrawingScale()->GetRatio(), 50);
    EXPECT_EQ(NotificationNames(), Strings{"DocumentUnitChanged"});

    command = MakeCounted<SetArtboardPropertiesCommand>();
    command->SetMargins({1, 2, 3, 4});
    command->SetMarginFill(MakeCounted<Renderer::FillDescriptor>());
    CheckLifeCycle(command);
    EXPECT_EQ(properties.GetMargins(), (Margins{1, 2, 3, 4}));
    EXPECT_TRUE(properties.GetMarginFill());
    // This command was given margins and a fill but not the flag, and the flag is false again
    // afterwards. The reverse does not hold: the flag alone left the margins as they were.
    EXPECT_FALSE(properties.GetUseMargins());
}

TEST_F(Artboards, StoredRecordsKeepTheFirstOfAKeyAndNeedTheirKey)
{
    // Builds a command from stored fields: a 64-bit number with each bit set, a null object, and
    // an array with one entry per record, which pairs a node with the point {number, 1}.
    auto const load = [&](std::vector<std::pair<Node*, double>> const& records) {
        return LoadWithFields(SetArtboardPropertiesCommand::GetTypeClassProperties(), [&](auto& out) {
            out.SaveType("chgs"_tag, ~std::uint64_t());
            out.SaveObject("nwpt"_tag, nullptr);
            out.SaveClassArray("olpt"_tag, "MapV"_tag, 1, records, [](auto& entry, auto const& record) {
                entry.SaveObject("Key_"_tag, record.first);
                entry.SaveClass("Valu"_tag, "abud"_tag, 1, [&](auto& value) {
                    value.SaveType("gdsc"_tag, Kernel::PointT<double>{record.second, 1});
                });
            });
        });
    };
    // Both records have A as their key, and the first must win. Undo is called without an Execute
    // before it, so it works from the stored records alone: 2 across divides the guide at 40 to 20
    // and the side margins of 10 to 5, and 1 down leaves the others. The second record would have
    // given 10 and 2.5.
    auto const command = load({{a, 2}, {a, 4}});
    command->Undo();
    EXPECT_THAT(properties.GetGuidesPixels96(Axis::X), ElementsAre(20, 0.05));
    EXPECT_EQ(properties.GetMargins(), (Margins{5, 10, 5, 10}));

    auto const before = Snapshot();
    // An undo that still went by the loaded records would halve the guides once more, so executing
    // must put the artboard's current state in their place.
    Execute(command);
    Undo();
    EXPECT_TRUE(Snapshot() == before);
    // A key that is a node but no artboard is refused while the record is loaded.
    EXPECT_THROW(load({{child, 2}}), Kernel::FutureVersionException);
}

TEST(ArtboardLayout, OnlyGrowthInBothDirectionsPushesDiagonallyAndAllAreRebased)
{
    // The first artboard keeps its size and the second grows by 20 and 30; the result keeps this
    // order. The gap between them is 50 both ways, so the first goes to 130 + 50 = 180 across and
    // 140 + 50 = 190 down.
    std::vector<ArtboardResize> artboards{{{160, 160, 260, 260}, {100, 100}}, {{10, 10, 110, 110}, {120, 130}, true}};
    EXPECT_THAT(LayOutArtboards(artboards, {0, 0}), ElementsAre(Box{180, 190, 280, 290}, Box{10, 10, 130, 140}));
    // Now the width alone grows and the flag falls back to false, so the diagonal neighbour is not
    // pushed. The origin {10, -5} is taken off both boxes, which turns 160 into 150 across and 165
    // down.
    artboards[1] = {artboards[1].oldBox, {120, 100}};
    EXPECT_THAT(LayOutArtboards(artboards, {10, -5}), ElementsAre(Box{150, 165, 250, 265}, Box{0, 15, 120, 115}));
}

TEST(ArtboardLayout, LayingOutOnlyWhatCanMoveGivesTheBoxesOfTheWholeLayout)
{
    // Artboards that do not overlap, on whole numbers, so that both ways of laying out are exact.
    std::minstd_rand random(11);
    // Whole numbers from 0 to most, both ends included.
    auto const upTo = [&](int most) { return static_cast<double>(random() % static_cast<unsigned>(most + 1)); };
    for (int trial = 0; trial < 3000; ++trial) {
        std::vector<ArtboardResize> artboards;
        for (int attempt = 0; attempt < 30 && artboards.size() < 10; ++attempt) {
            double const left = upTo(30);
            double const top = upTo(30);
            // A braced list is evaluated from left to right, so the seed gives the same boxes
            // whatever the compiler.
            Box const box{left, top, left + 1 + upTo(8), top + 1 + upTo(8)};
            // The comparisons are strict, so edges may touch. The first box meets an empty list
            // and is always taken, which keeps the modulo by the number of artboards below from
            // dividing by zero.
            if (std::ranges::none_of(artboards, [&](ArtboardResize const& other) {
                    return box.left < other.oldBox.right && other.oldBox.left < box.right &&
                           box.top < other.oldBox.bottom && other.oldBox.top < box.bottom;
                }))
                artboards.push_back({box, {box.Width(), box.Height()}});
        }
        // Two rounds can hit the same artboard, and then the later size replaces the earlier one.
        for (auto resizes = 1 + random() % 2; resizes > 0; --resizes) {
            auto& resized = artboards[random() % artboards.size()];
            resized.newSize = {1 + upTo(10), 1 + upTo(10)};
            resized.grows =
                resized.newSize.width > resized.oldBox.Width() && resized.newSize.height > resized.oldBox.Height();
        }
        ASSERT_EQ(LayOutArtboards(artboards, {0, 0}), LayOutEveryArtboard(artboards, {0, 0})) << trial;
    }
}

TEST(ArtboardLayout, AGrowerThatANeighbourPushesAlongItsRowsStillPushesDiagonally)
{
    // On sides of no binary fraction: the second grows in both directions by the transform's rounding, its height a
    // hair over the old, while the first pushes it along its rows before its own turn.
    std::vector<Box> const boxes{{0.7, 0.7, 4.9, 2.1},   {4.9, 1.4, 7.0, 2.1},   {8.4, 2.1, 12.6, 3.5},
                                 {14.0, 2.1, 16.1, 3.5}, {17.5, 0.7, 20.3, 2.1}, {21.7, 2.1, 23.1, 4.9}};
    std::vector<ArtboardResize> artboards;
    for (auto const& box : boxes)
        artboards.push_back({box, {box.Width(), box.Height()}});
    for (std::size_t const resized : {0, 1, 3})
        artboards[resized].newSize = {2.8, 0.7};
    // Takes the old height exactly and then the next double above it. The flag is set both times,
    // so the layouts must go by the flag and not compare the heights for themselves.
    for (double const height : {artboards[1].oldBox.Height(), std::nextafter(artboards[1].oldBox.Height(), 1.0)}) {
        artboards[1].newSize.height = height;
        artboards[1].grows = true;
        auto const whole = LayOutEveryArtboard(artboards, {0, 0});
        // The first artboard narrows from 4.2 to 2.8 and pulls the second left to 3.5, where its
        // new width of 2.8 ends at 6.3. The third keeps its gap of 1.4 and starts at 7.7; it is
        // 4.2 wide, so the fourth follows at 11.9 + 1.4 = 13.3.
        EXPECT_DOUBLE_EQ(whole[2].left, 7.7);
        EXPECT_DOUBLE_EQ(whole[3].left, 13.3);
        EXPECT_EQ(LayOutArtboards(artboards, {0, 0}), whole) << height;
        for (auto const& layout :
             {MovedLayout(LayOutMovedArtboardsByAxes), MovedLayout(LayOutMovedArtboardsPairwise)}) {
            EXPECT_EQ(LayOutMovedArtboardsOf(artboards, layout), whole) << height;
        }
    }
}

/// Random artboards, resized in random ways, in an index as a spread keeps them.
class RandomLayouts
{
public:
    explicit RandomLayouts(unsigned seed) : m_random(seed) {}

    /// Rows of artboards of mixed sizes, with gaps of their own or none, each a little lower than the one before it,
    /// or all of one top.
    std::vector<ArtboardResize> MakeRows(double unit, bool aligned = false)
    {
        std::vector<ArtboardResize> artboards;
        double top = UpTo(3) * unit;
        // UpTo gives whole doubles, so counting down to zero is exact. There is at least one row
        // with one artboard, which Resize needs for its modulo.
        for (auto rows = 1 + UpTo(5); rows > 0; --rows) {
            double left = UpTo(3) * unit;
            double lowest = top;
            for (auto columns = 1 + UpTo(7); columns > 0; --columns) {
                double const below = aligned ? top : top + UpTo(2) * unit;
                Box const box{left, below, left + (1 + UpTo(6)) * unit, below + (1 + UpTo(6)) * unit};
                artboards.push_back(Still(box));
                // The next artboard starts at or after this one's right edge, and the next row at
                // or below the lowest bottom so far, so the rows hold no overlaps.
                left = box.right + UpTo(2) * unit;
                lowest = std::max(lowest, box.bottom);
            }
            top = lowest + UpTo(2) * unit;
        }
        return artboards;
    }

    /// Artboards anywhere, overlapping others or not.
    std::vector<ArtboardResize> Scatter(bool overlapping)
    {
        std::vector<ArtboardResize> artboards;
        // If overlaps are allowed, the first 14 attempts are all taken. Otherwise 40 attempts may
        // yield fewer, but never none, as the first box has nothing to overlap.
        for (int attempt = 0; attempt < 40 && artboards.size() < 14; ++attempt) {
            double const left = UpTo(30);
            double const top = UpTo(30);
            Box const box{left, top, left + 1 + UpTo(8), top + 1 + UpTo(8)};
            if (overlapping || std::ranges::none_of(artboards, [&](ArtboardResize const& other) {
                    return box.left < other.oldBox.right && other.oldBox.left < box.right &&
                           box.top < other.oldBox.bottom && other.oldBox.top < box.bottom;
                }))
                artboards.push_back(Still(box));
        }
        return artboards;
    }

    /// One to three of them wider, narrower, taller or shorter, some in both directions. With `ulps`, as a transform
    /// rounds them: each size, and each that the growth is judged by, may lie an ulp either side of the other.
    void Resize(std::vector<ArtboardResize>& artboards, double unit, bool ulps = false)
    {
        // Of the three ways, 0 is an ulp down, 1 leaves the length and 2 is an ulp up. Without
        // ulps no number is drawn.
        auto const nudge = [&](double length) {
            auto const way = ulps ? UpTo(2) : 1;
            return way == 1 ? length : std::nextafter(length, way == 0 ? 0.0 : HUGE_VAL);
        };
        for (auto resizes = 1 + UpTo(2); resizes > 0; --resizes) {
            auto& resized = artboards[m_random() % artboards.size()];
            // Changes count from the old box, so an artboard that is hit twice gets the later
            // size, not the sum of both.
            auto const old = resized.oldBox;
            // One draw in three keeps the length; the others set it to between 1 and 9 units,
            // whatever it was.
            auto const change = [&](double length) { return UpTo(2) == 0 ? length : (1 + UpTo(8)) * unit; };
            Kernel::SizeT<double> const size{change(old.Width()), change(old.Height())};
            resized.newSize = {nudge(size.width), nudge(size.height)};
            // The lengths are nudged afresh here, apart from those in newSize. The flag can
            // therefore say that an artboard grows where its new size is equal or a hair smaller,
            // and the layouts must still agree.
            resized.grows = nudge(size.width) > old.Width() && nudge(size.height) > old.Height();
        }
    }

private:
    // The new size is the old one and the growth flag stays false, which is how a plan marks an
    // artboard that is not resized.
    static ArtboardResize Still(Box const& box) { return {box, {box.Width(), box.Height()}}; }
    double UpTo(int most) { return static_cast<double>(m_random() % static_cast<unsigned>(most + 1)); }

    std::minstd_rand m_random;
};

/// Whether the boxes lie where the others do, to within far less than moves an artboard.
bool AreNear(std::vector<Box> const& boxes, std::vector<Box> const& others)
{
    // Lists of different lengths are never near. Each edge is judged by itself, so differences do
    // not add up as they do in IsNear.
    return boxes.size() == others.size() && std::ranges::equal(boxes, others, [](Box const& box, Box const& other) {
               return std::abs(box.left - other.left) < 1e-9 && std::abs(box.top - other.top) < 1e-9 &&
                      std::abs(box.right - other.right) < 1e-9 && std::abs(box.bottom - other.bottom) < 1e-9;
           });
}

TEST(ArtboardLayout, LayingOutByAxesGivesTheBoxesOfComparingThoseThatMove)
{
    struct Case
    {
        char const* name;
        bool rows;
        double unit; ///< Of the rows' lengths; one that binary fractions cannot hold makes every sum round.
        bool overlapping;
        bool aligned = false; ///< Each row of one top.
        bool ulps = false;    ///< Sizes an ulp off, as transforms round them.
    };
    std::vector<Case> const cases{{"rows", true, 1, false},
                                  {"rows of fractions", true, 0.7, false},
                                  {"rows of other fractions", true, 0.3, false},
                                  {"rows of fractions an ulp off", true, 0.7, false, false, true},
                                  {"rows of one top", true, 1, false, true},
                                  {"rows of one top and fractions", true, 0.7, false, true},
                                  {"rows of one top and fractions an ulp off", true, 0.1, false, true, true},
                                  {"scattered", false, 1, false},
                                  {"overlapping", false, 1, true}};
    for (auto const& [name, rows, unit, overlapping, aligned, ulps] : cases) {
        // A generator for each case, started from the same seed, keeps the trials of one case
        // independent of how many numbers the others draw.
        RandomLayouts random(31);
        int declined = 0;
        for (int trial = 0; trial < 4000; ++trial) {
            auto artboards = rows ? random.MakeRows(unit, aligned) : random.Scatter(overlapping);
            random.Resize(artboards, unit, ulps);
            auto const byAxes = LayOutMovedArtboardsOf(artboards, LayOutMovedArtboardsByAxes);
            auto const pairwise = LayOutMovedArtboardsOf(artboards, LayOutMovedArtboardsPairwise);
            // An empty answer leaves the plan to the pairwise layout. Such trials are counted here
            // and judged once the case is through.
            if (!byAxes) {
                ++declined;
                continue;
            }
            // Where it answers, no moved artboard overlaps another, so they form no ring.
            ASSERT_TRUE(pairwise) << name << ' ' << trial;
            // These two have to agree to the last bit, on fractions too.
            ASSERT_EQ(*byAxes, *pairwise) << name << ' ' << trial;
            if (!overlapping) {
                // The whole layout rounds the place of every artboard, even of one that nothing moves, so that on
                // fractions it is met to within what moves an artboard.
                auto const whole = LayOutEveryArtboard(artboards, {0, 0});
                // With whole numbers the sums are exact, so the whole layout must match exactly as
                // well.
                if (unit == 1 && !ulps) {
                    ASSERT_EQ(*byAxes, whole) << name << ' ' << trial;
                } else {
                    ASSERT_TRUE(AreNear(*byAxes, whole)) << name << ' ' << trial;
                }
            }
        }
        // Only overlapping artboards leave it to the pairwise layout, and not always.
        if (overlapping) {
            // Both bounds are needed: with none declined, the overlaps would not have been
            // noticed, and with all 4000 declined, the two layouts would never have been compared
            // here.
            EXPECT_GT(declined, 0);
            EXPECT_LT(declined, 4000);
        } else {
            EXPECT_EQ(declined, 0) << name;
        }
    }
}

TEST(ArtboardLayout, ALongRowPushedFromItsStartOrEndGivesTheBoxesOfTheWholeLayout)
{
    // Of one top and alternating heights, so that no artboard's rows hold those of all after it; some narrower than
    // the gaps, some wider.
    std::vector<ArtboardResize> row;
    // The left edges are 80 apart and the widths 50, 60 and 70 in turn, which leaves gaps of 30,
    // 20 and 10.
    for (int i = 0; i < 400; ++i) {
        double const left = i * 80.0;
        Box const box{left, 0, left + 50 + (i % 3) * 10, 40.0 + (i % 2) * 10};
        row.push_back({box, {box.Width(), box.Height()}});
    }
    struct Case
    {
        std::size_t resized;
        Kernel::SizeT<double> change;
    };
    // The change is added to the old size. The first case widens artboard 0 from 50 to 65, so the
    // one at 80 goes to 95 and the push of 15 runs on to the end of the row. Artboard 399 is the
    // last, so its cases leave the others where they are.
    for (auto const& [resized, change] : {Case{0, {15, 0}}, Case{1, {-20, 0}}, Case{0, {15, 30}}, Case{199, {-30, -10}},
                                          Case{399, {15, 0}}, Case{399, {-10, 20}}}) {
        auto artboards = row;
        auto& plan = artboards[resized];
        plan.newSize = {plan.oldBox.Width() + change.width, plan.oldBox.Height() + change.height};
        // Growth in one direction with shrinking in the other, as in {-10, 20}, does not count.
        plan.grows = change.width > 0 && change.height > 0;
        auto const byAxes = LayOutMovedArtboardsOf(artboards, LayOutMovedArtboardsByAxes);
        // Ends the test when there is no answer, since the lines below dereference it.
        ASSERT_TRUE(byAxes) << resized;
        EXPECT_EQ(*byAxes, LayOutEveryArtboard(artboards, {0, 0})) << resized;
        EXPECT_EQ(*byAxes, *LayOutMovedArtboardsOf(artboards, LayOutMovedArtboardsPairwise)) << resized;
    }
}

TEST(ArtboardLayout, ARingOfOverlappingArtboardsStaysWhereItIsWhenAnotherIsResized)
{
    // Each of these comes after another of them, to its left or above it, all the way round.
    std::vector<Box> const ring{{8, 0, 9, 4}, {7, 2, 8, 7}, {4, 4, 9, 6}, {4, 6, 6, 9},
                                {5, 5, 9, 7}, {7, 5, 9, 8}, {2, 0, 7, 2}};
    std::vector<ArtboardResize> artboards;
    for (auto const& box : ring)
        artboards.push_back({box, {box.Width(), box.Height()}});
    // This one lies far from the ring and becomes 10 wider, with nothing to its right. The ring
    // offers no artboard to start from, so a layout that waited for such a start would not place
    // it; its boxes must come back as they went in.
    artboards.push_back({{100, 100, 110, 110}, {20, 10}});
    auto expected = ring;
    expected.push_back({100, 100, 120, 110});
    EXPECT_EQ(LayOutArtboards(artboards, {0, 0}), expected);
}

TEST(RectToRect, MapsTheSourceOntoTheTargetWhereThatIsPossible)
{
    // The target comes first and the source second: x = 1 gives 20 - 10 = 10 and x = 2 gives 40 -
    // 10 = 30, the left and right edges of the first box.
    EXPECT_EQ(RectToRectTransform({10, 20, 30, 60}, {1, 1, 2, 2}), (Kernel::Affine{20, 0, -10, 0, 40, -20}));
    // Neither box has a width, so x keeps a scale of 1 and is shifted by 4, while the height is
    // still scaled from 2 to 4.
    EXPECT_EQ(RectToRectTransform({5, 0, 5, 4}, {1, 0, 1, 2}), (Kernel::Affine{1, 0, 4, 0, 2, 0}));
    // A source without height cannot be spread over a height of 4. The whole transform is then the
    // identity, although the widths alone could be mapped.
    EXPECT_TRUE(RectToRectTransform({5, 0, 9, 4}, {1, 2, 2, 2}).IsIdentity());
    EXPECT_TRUE(RectToRectTransform(Kernel::EmptyBox, {1, 1, 2, 2}).IsIdentity());
}

// Keeps the order of the list that is passed, not that of the spread, so that an index means the
// same artboard before and after a resize.
std::vector<Box> BoxesOf(std::vector<Counted<ArtboardNode>> const& artboards)
{
    std::vector<Box> boxes;
    for (auto const& artboard : artboards)
        boxes.push_back(artboard->GetSpreadBaseBox());
    return boxes;
}

} // namespace

/// Three rows of four artboards of mixed sizes, some with lengths that binary fractions cannot hold, and gaps of their
/// own; a resize moves them as the layout before it did.
class ArtboardGrid : public DocumentTest
{
protected:
    ArtboardGrid()
    {
        double top = 5;
        for (int row = 0; row < 3; ++row) {
            double left = 3;
            double tallest = 0;
            for (int column = 0; column < 4; ++column) {
                // Widths repeat after three artboards and heights after four, so neighbours differ
                // in both and the rows do not line up in columns.
                double const width = 40 + 17 * ((row * 4 + column) % 3) + 0.1 * column;
                double const height = 30 + 11 * ((row + column) % 4) + 0.3 * row;
                grid.push_back(Add(
                    spread, MakeCounted<ArtboardNode>(Box{left, top + column, left + width, top + column + height})));
                left += width + 10 + 0.7 * row;
                tallest = std::max(tallest, height + column);
            }
            // Each column starts one lower than the one before it, and tallest includes that
            // offset. In the first row the sums are 30, 42, 54 and 66, so the second row starts at
            // 5 + 66 + 8.5 = 79.5.
            top += tallest + 8.5;
        }
    }

    std::vector<Box> Boxes() const { return BoxesOf(grid); }

    std::vector<Counted<ArtboardNode>> grid;
};

// In the first case artboard 5 grows by 16.2 across, and artboard 6 goes from 155.5 to 171.7. It
// also grows by 17.8 down, to 150.6, yet artboard 10 drops by just 5.8, to 161.1: that keeps the
// 10.5 it had below the lowest bottom above it, which was 144.8. The third case resizes the last
// artboard, so no other one moves.
TEST_F(ArtboardGrid, NeighboursMoveAsTheyDidBefore)
{
    struct Case
    {
        // Indices into grid, which counts row by row with four to a row. Where there are two, both
        // get the same size.
        std::vector<std::size_t> resized;
        Kernel::SizeT<double> size;
        std::vector<Box> boxes; ///< Each artboard's, as the layout before gave them, to the last bit.
    };
    // A middle one that grows, one that shrinks, the last, and two at once.
    std::vector<Case> const cases{
        {{5},
         {90.3, 70.1},
         {Box{3, 5, 43, 35}, Box{53, 6, 110.09999999999999, 47}, Box{120.09999999999999, 7, 194.30000000000001, 59},
          Box{204.30000000000001, 8, 244.60000000000002, 71}, Box{3, 79.5, 60, 120.8},
          Box{70.700000000000003, 80.5, 161, 150.59999999999999},
          Box{171.69999999999999, 81.5, 211.89999999999998, 144.80000000000001},
          Box{222.59999999999999, 82.5, 279.89999999999998, 112.8}, Box{3, 171.09999999999999, 77, 223.69999999999999},
          Box{88.400000000000006, 172.09999999999999, 128.5, 235.69999999999999},
          Box{139.90000000000001, 161.09999999999999, 197.10000000000002, 191.69999999999999},
          Box{208.5, 174.09999999999999, 282.80000000000001, 215.69999999999999}}},
        {{6},
         {20, 12.7},
         {Box{3, 5, 43, 35}, Box{53, 6, 110.09999999999999, 47}, Box{120.09999999999999, 7, 194.30000000000001, 59},
          Box{204.30000000000001, 8, 244.60000000000002, 71}, Box{3, 79.5, 60, 120.8},
          Box{70.700000000000003, 80.5, 144.80000000000001, 132.80000000000001},
          Box{155.5, 81.5, 175.5, 94.200000000000003}, Box{186.20000000000002, 82.5, 243.5, 112.8},
          Box{3, 153.30000000000001, 77, 205.90000000000001},
          Box{88.400000000000006, 154.30000000000001, 128.5, 217.90000000000001},
          Box{139.90000000000001, 143.30000000000001, 197.10000000000002, 173.90000000000001},
          Box{208.5, 156.30000000000001, 282.80000000000001, 197.90000000000001}}},
        {{11},
         {100, 100},
         {Box{3, 5, 43, 35}, Box{53, 6, 110.09999999999999, 47}, Box{120.09999999999999, 7, 194.30000000000001, 59},
          Box{204.30000000000001, 8, 244.60000000000002, 71}, Box{3, 79.5, 60, 120.8},
          Box{70.700000000000003, 80.5, 144.80000000000001, 132.80000000000001},
          Box{155.5, 81.5, 195.69999999999999, 144.80000000000001},
          Box{206.40000000000001, 82.5, 263.69999999999999, 112.8}, Box{3, 153.30000000000001, 77, 205.90000000000001},
          Box{88.400000000000006, 154.30000000000001, 128.5, 217.90000000000001},
          Box{139.90000000000001, 155.30000000000001, 197.10000000000002, 185.90000000000001},
          Box{208.5, 156.30000000000001, 308.5, 256.30000000000001}}},
        {{1, 9},
         {75.5, 44.4},
         {Box{3, 5, 43, 35}, Box{53, 6, 128.5, 50.399999999999999}, Box{138.5, 7, 212.70000000000002, 59},
          Box{222.70000000000002, 8, 263, 71}, Box{3, 82.900000000000006, 60, 124.2},
          Box{70.700000000000003, 80.5, 144.80000000000001, 132.80000000000001},
          Box{155.5, 81.5, 195.69999999999999, 144.80000000000001},
          Box{206.40000000000001, 82.5, 263.69999999999999, 112.8}, Box{3, 153.30000000000001, 77, 205.90000000000001},
          Box{88.400000000000006, 154.30000000000001, 163.90000000000001, 198.70000000000002},
          Box{175.30000000000001, 155.30000000000001, 232.50000000000003, 185.90000000000001},
          Box{243.90000000000001, 156.30000000000001, 318.20000000000005, 197.90000000000001}}}};
    auto const before = Boxes();
    for (auto const& [resized, size, boxes] : cases) {
        std::vector<Counted<Node>> selected;
        for (auto const index : resized)
            selected.push_back(grid[index]);
        Select(selected);
        auto const command = MakeCounted<SetArtboardPropertiesCommand>();
        command->SetDimensions(size);
        command->SetAnchorType(SpatialAnchor::TopLeft);
        CheckLifeCycle(command);
        EXPECT_EQ(Boxes(), boxes) << resized.front();
        Undo();
        // The boxes must be back to the last bit, as the next case's expected values count from
        // them.
        EXPECT_EQ(Boxes(), before);
    }
}

/// Random artboards that the spread's index follows from step to step.
class ArtboardSteps : public DocumentTest
{
protected:
    std::vector<Box> Boxes() const { return BoxesOf(artboards); }

    std::vector<Counted<ArtboardNode>> artboards;
};

// Runs 60 resizes on one document, so that an index left stale by one step shows in the boxes of a
// later one. The expected boxes are laid out from those read just before the step, not carried on
// from the step before.
TEST_F(ArtboardSteps, EachResizeOfARunMovesTheArtboardsAsALayoutOfTheirBoxesThen)
{
    std::minstd_rand random(5);
    auto const upTo = [&](int most) { return static_cast<double>(random() % static_cast<unsigned>(most + 1)); };
    for (int attempt = 0; attempt < 400 && artboards.size() < 40; ++attempt) {
        double const left = upTo(80);
        double const top = upTo(80);
        Box const box{left, top, left + 1 + upTo(8), top + 1 + upTo(8)};
        if (std::ranges::none_of(artboards, [&](auto const& other) {
                auto const taken = other->GetSpreadBaseBox();
                return box.left < taken.right && taken.left < box.right && box.top < taken.bottom &&
                       taken.top < box.bottom;
            }))
            artboards.push_back(Add(spread, MakeCounted<ArtboardNode>(box)));
    }
    for (int step = 0; step < 60; ++step) {
        auto const& resized = artboards[random() % artboards.size()];
        Kernel::SizeT<double> const size{1 + upTo(10), 1 + upTo(10)};
        auto const before = Boxes();
        std::vector<ArtboardResize> plan;
        for (auto const& box : before)
            plan.push_back({box, {box.Width(), box.Height()}});
        // The place in the plan is worked out from the artboard's address in the vector, so
        // resized has to stay a reference into it; the address of a copy would give no valid
        // index.
        auto& own = plan[static_cast<std::size_t>(&resized - artboards.data())];
        // The old box is kept, and the flag is set by the strict comparison in both directions
        // that the other plans here use as well.
        own = {own.oldBox, size, size.width > own.oldBox.Width() && size.height > own.oldBox.Height()};
        auto const expected = LayOutArtboards(plan, {0, 0});

        Select({resized});
        auto const command = MakeCounted<SetArtboardPropertiesCommand>();
        command->SetDimensions(size);
        Execute(command);
        // Boxes and sizes are whole numbers throughout, so exact equality can be asked for even
        // after many steps.
        ASSERT_EQ(Boxes(), expected) << step;
        // Undo and redo have to carry the index along as well. The redo comes last, so the
        // following steps go on from the resized state.
        if (step % 4 == 0) {
            Undo();
            ASSERT_EQ(Boxes(), before) << step;
            Redo();
            ASSERT_EQ(Boxes(), expected) << step;
        }
    }
}
