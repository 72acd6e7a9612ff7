/*
 * Checks the artboard index from two sides: as a SpreadNode keeps it for its children, and bare,
 * keyed by the addresses of plain boxes. The spread tests move, add, remove and roll back
 * artboards, and after each change compare the index with a walk of the child list. The last test
 * places pseudo-random boxes and compares each look along the rows with brute force.
 */
#include "platform/document/ArtboardNode.h"
#include "platform/document/SpreadNode.h"
#include "platform/kernel/Cast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

using namespace Kernel;

namespace {

using Box = RectT<double>;

/// The index holds each artboard of the spread's list, at its box in spread space, and nothing else.
void ExpectIndexed(SpreadNode const& spread, char const* when)
{
    auto const& index = spread.GetArtboardIndex();
    std::size_t count = 0;
    for (Node const* child = spread.GetFirstChild(); child; child = child->GetNextSibling()) {
        if (CachedInterfaceCast<ArtboardInterface>(child)) {
            ++count;
            EXPECT_EQ(index.Find(child), child->GetSpreadBaseBox()) << when;
        }
    }
    // The walk alone would miss an entry left behind by an artboard that is gone; the count
    // catches it.
    EXPECT_EQ(index.GetSize(), count) << when;
}

std::vector<Counted<ArtboardNode>> AddRowOfThree(SpreadNode& spread)
{
    // The caller shares ownership with the spread, so an artboard taken off the spread lives on
    // until its entry in this vector goes too.
    std::vector<Counted<ArtboardNode>> artboards;
    for (double const left : {0, 120, 240}) {
        artboards.push_back(MakeCounted<ArtboardNode>(Box{left, 0, left + 100, 80}));
        spread.AddChildBack(NodeChildListType::Main, artboards.back());
    }
    return artboards;
}

TEST(ArtboardIndex, FollowsEveryMoveOfTheArtboardsAlsoWhenAStepIsTakenBack)
{
    auto const spread = MakeCounted<SpreadNode>(Box{0, 0, 1000, 1000});
    auto artboards = AddRowOfThree(*spread);
    // The three names are references into the vector, so it must not grow or shrink while they are
    // in use.
    auto const& [a, b, c] = std::tie(artboards[0], artboards[1], artboards[2]);
    ExpectIndexed(*spread, "made");

    a->SetTransform(Geometry::Transform::Translation(5, 7));
    b->SetBaseBox({120, 10, 200, 90});
    c->Transform(Geometry::Transform::Scale(2, 3));
    ExpectIndexed(*spread, "moved by the setters");
    {
        // Without a Commit, the end of the scope takes the moves back, and the index has to follow
        // without being told by a setter.
        Rollback const takenBack;
        a->SetTransform(Geometry::Transform::Translation(50, 0));
        b->SetBaseBox({0, 0, 1, 1});
        ExpectIndexed(*spread, "within a step");
    }
    ExpectIndexed(*spread, "after a step of moves is taken back");
    {
        Rollback const takenBack;
        c->RemoveFromParent();
        // One leaves and one comes, so the size stays 3 and only the lookup of each child can tell
        // a stale entry from the new one.
        spread->AddChildBack(NodeChildListType::Main, MakeCounted<ArtboardNode>(Box{0, 500, 10, 510}));
        ExpectIndexed(*spread, "with another artboard in the list");
    }
    ExpectIndexed(*spread, "after the step is taken back");
    // ExpectIndexed would also pass if list and index had both lost an artboard, hence the fixed
    // number.
    EXPECT_EQ(spread->GetArtboardIndex().GetSize(), 3u);

    b->RemoveFromParent();
    ExpectIndexed(*spread, "one taken off");
    b->SetTransform(Geometry::Transform::Translation(1, 1)); // no longer the spread's
    // The index holds boxes in spread space, so a transform of the spread itself must not put it
    // out of step.
    spread->SetTransform(Geometry::Transform::Translation(30, 40));
    ExpectIndexed(*spread, "the spread moved");
    // The copy has children of its own, so its index must be keyed by them and not by those of the
    // original. The temporary that holds the copy lives until the call returns.
    ExpectIndexed(static_cast<SpreadNode const&>(*spread->Clone()), "a copy");
}

TEST(ArtboardIndex, AnArtboardGivenTheBoxThatItHasStaysFiledAndAZeroOfTheOtherSignIsSet)
{
    auto const spread = MakeCounted<SpreadNode>(Box{0, 0, 1000, 1000});
    auto const artboard = MakeCounted<ArtboardNode>(Box{0, 0, 100, 80});
    spread->AddChildBack(NodeChildListType::Main, artboard);
    ExpectIndexed(*spread, "made");
    {
        Rollback step;
        EXPECT_TRUE(artboard->SetBaseBox({0, 0, 100, 80}));
        ExpectIndexed(*spread, "the same box");
        // -0.0 == 0.0 holds, so a setter that skips equal boxes would lose the sign. The next line
        // asks for the sign bit because a comparison could not show the difference.
        EXPECT_TRUE(artboard->SetBaseBox({-0.0, 0, 100, 80}));
        EXPECT_TRUE(std::signbit(artboard->GetBaseBox().left));
        step.Commit();
    }
    ExpectIndexed(*spread, "a zero of the other sign");
    {
        // The step starts at -0.0, is given the same box and then +0.0. Rolling back must return
        // to -0.0, which fails if the old box is not kept because the new one compares equal.
        Rollback const takenBack;
        EXPECT_TRUE(artboard->SetBaseBox({-0.0, 0, 100, 80}));
        EXPECT_TRUE(artboard->SetBaseBox({0, 0, 100, 80}));
    }
    EXPECT_TRUE(std::signbit(artboard->GetBaseBox().left));
    ExpectIndexed(*spread, "after a step is taken back");
}

TEST(ArtboardIndex, MovesAreFiledWhenTheIndexIsNextAskedForAlsoOfAnArtboardThatIsGoneByThen)
{
    auto const spread = MakeCounted<SpreadNode>(Box{0, 0, 1000, 1000});
    auto artboards = AddRowOfThree(*spread);
    ExpectIndexed(*spread, "made");

    // Each move of a step that stands waits for the next look, and one that moves twice is filed once.
    for (int step = 0; step < 3; ++step) {
        Rollback moves;
        // After the last round the first artboard is translated by 600, 10 and nothing may remain
        // of the stop at 500; the second reaches down to 92.
        artboards[0]->SetTransform(Geometry::Transform::Translation(500, 5.0 * step));
        artboards[0]->SetTransform(Geometry::Transform::Translation(600, 5.0 * step));
        artboards[1]->SetBaseBox({120, 10, 200, 90.0 + step});
        moves.Commit();
    }
    // Looked at before ExpectIndexed asks for the index and has the waiting moves filed, so the
    // structure must be sound while they still wait.
    ASSERT_NE(spread->GetKeptArtboardIndex(), nullptr);
    EXPECT_EQ(spread->GetKeptArtboardIndex()->FindFault(), std::nullopt);
    ExpectIndexed(*spread, "after moves that stood");

    // One that moves and then leaves the list, and is let go, is not looked at again.
    artboards[2]->SetTransform(Geometry::Transform::Translation(0, 300));
    artboards[2]->RemoveFromParent();
    // The spread has already let go of it, so this drops the last reference that the test holds. A
    // move still noted under its address must not be followed.
    artboards.pop_back();
    ExpectIndexed(*spread, "after a moved artboard left");
    {
        Rollback const takenBack;
        artboards[0]->SetTransform(Geometry::Transform::Translation(0, 700));
    }
    ExpectIndexed(*spread, "after a move is taken back");
}

} // namespace

namespace {

/// The keys of the boxes that a look gives, in order, or by brute force over the boxes as they now are.
using Keys = std::vector<ArtboardIndex::Key>;

// Looks give keys in row order and brute force in the order of the vector, so both are sorted
// before they are compared.
Keys Sorted(Keys keys)
{
    std::ranges::sort(keys);
    return keys;
}

} // namespace

TEST(ArtboardIndex, LooksAlongRowsGiveWhatAWalkOfEveryBoxGivesAfterMoves)
{
    // Rows of shared tops and of staggered ones, boxes of many widths, some moved again and again, some without area.
    std::mt19937 random(5);
    // A whole number from 0 to most, both included. Whole numbers make equal tops and touching
    // edges frequent.
    auto const upTo = [&](int most) { return static_cast<double>(random() % static_cast<unsigned>(most + 1)); };
    std::vector<Box> boxes(60);
    ArtboardIndex index;
    // The address of a box is its key, so the vector keeps its size for the whole test.
    auto const key = [&](std::size_t i) -> ArtboardIndex::Key { return &boxes[i]; };
    auto const place = [&](std::size_t i) {
        double const left = upTo(40);
        // Two in three tops are a multiple of ten from 0 to 40 and so share a row; the others may
        // be staggered, such as 20 + 7 = 27.
        double const top = 10 * upTo(4) + (random() % 3 == 0 ? upTo(9) : 0);
        // One box in ten has no width; the others are 1 to 13 wide. All are 1 to 16 high.
        boxes[i] = {left, top, left + (random() % 10 == 0 ? 0 : 1 + upTo(12)), top + 1 + upTo(15)};
        index.Set(key(i), boxes[i]);
    };
    for (std::size_t i = 0; i < boxes.size(); ++i)
        place(i);
    // Boxes without area stay filed, but the looks along rows are expected to pass over them.
    auto const proper = [](Box const& box) { return box.right > box.left && box.bottom > box.top; };
    // A push shifts the boxes after one in the order of their rows, most keeping their places among the others; its
    // Undo shifts them back.
    auto const push = [&] {
        std::vector<std::size_t> order(boxes.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        // The order is fixed before the first box moves, so that a shift cannot change which boxes
        // come after the chosen one.
        std::ranges::sort(order, {}, [&](std::size_t i) { return std::pair{boxes[i].top, boxes[i].left}; });
        double const dx = upTo(6) - 3;
        double const dy = random() % 4 == 0 ? upTo(4) - 2 : 0;
        for (auto at = random() % order.size(); at < order.size(); ++at) {
            auto& box = boxes[order[at]];
            box = {box.left + dx, box.top + dy, box.right + dx, box.bottom + dy};
            index.Set(key(order[at]), box);
        }
    };
    for (int trial = 0; trial < 400; ++trial) {
        if (trial % 3 == 0)
            push();
        else
            place(random() % boxes.size());
        ASSERT_EQ(index.FindFault(), std::nullopt) << trial;
        double const top = upTo(50);
        double const bottom = top + 1 + upTo(12);
        double const x = upTo(50);
        Keys rows, right, left, expectedRows, expectedRight, expectedLeft;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            auto const& box = boxes[i];
            // Touching is not overlapping: for rows from 10 to 15, a box that ends at 10 is left
            // out and one from 9 to 11 is in.
            if (!proper(box) || !(top < box.bottom && box.top < bottom))
                continue;
            expectedRows.push_back(key(i));
            (box.left >= x ? expectedRight : expectedLeft).push_back(key(i));
        }
        // Returning false lets the visit go on; the comparison below needs every box of the rows.
        index.VisitRows(top, bottom, [&](ArtboardIndex::Key k, Box const& box) {
            EXPECT_EQ(box, *static_cast<Box const*>(k));
            rows.push_back(k);
            return false;
        });
        double lastTop = -1;
        double lastLeft = 0;
        index.VisitRowsRightOf(top, bottom, x, [&](ArtboardIndex::Key k, Box const& box) {
            // Each row of one top across, from left to right.
            EXPECT_TRUE(box.top != lastTop || box.left >= lastLeft) << trial;
            lastTop = box.top;
            lastLeft = box.left;
            right.push_back(k);
            return false;
        });
        lastTop = -1;
        index.VisitRowsLeftOf(top, bottom, x, [&](ArtboardIndex::Key k, Box const& box) {
            EXPECT_TRUE(box.top != lastTop || box.left <= lastLeft) << trial;
            lastTop = box.top;
            lastLeft = box.left;
            left.push_back(k);
            return false;
        });
        ASSERT_EQ(Sorted(rows), Sorted(expectedRows)) << trial;
        ASSERT_EQ(Sorted(right), Sorted(expectedRight)) << trial;
        ASSERT_EQ(Sorted(left), Sorted(expectedLeft)) << trial;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (proper(boxes[i])) {
                // Tested in one direction only: a box from 10 to 14 must give a yes when asked
                // about 10 and a hair under 14. A yes where no box reaches is not counted as an
                // error.
                ASSERT_TRUE(index.MayReachPast(boxes[i].left, boxes[i].right - 1e-9)) << trial;
            }
        }
    }

    // Filed anew after a Clear, as a spread rebuilds it: what is not filed again is not found.
    index.Clear();
    for (std::size_t i = 0; i < boxes.size(); i += 2)
        index.Set(key(i), boxes[i]);
    EXPECT_EQ(index.FindFault(), std::nullopt);
    // 30 of 60, boxes without area included, since the size counts what is filed and not what a
    // look would give.
    EXPECT_EQ(index.GetSize(), boxes.size() / 2);
    for (std::size_t i = 0; i < boxes.size(); ++i)
        EXPECT_EQ(index.Find(key(i)), i % 2 == 0 ? std::optional(boxes[i]) : std::nullopt) << i;
}
