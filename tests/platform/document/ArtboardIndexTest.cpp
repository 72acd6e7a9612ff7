#include "platform/document/ArtboardNode.h"
#include "platform/document/SpreadNode.h"
#include "platform/kernel/Cast.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(index.GetSize(), count) << when;
}

TEST(ArtboardIndex, FollowsEveryMoveOfTheArtboardsAlsoWhenAStepIsTakenBack)
{
    auto const spread = MakeCounted<SpreadNode>(Box{0, 0, 1000, 1000});
    std::vector<Counted<ArtboardNode>> artboards;
    for (double const left : {0, 120, 240}) {
        artboards.push_back(MakeCounted<ArtboardNode>(Box{left, 0, left + 100, 80}));
        spread->AddChildBack(NodeChildListType::Main, artboards.back());
    }
    auto const& [a, b, c] = std::tie(artboards[0], artboards[1], artboards[2]);
    ExpectIndexed(*spread, "made");

    a->SetTransform(Geometry::Transform::Translation(5, 7));
    b->SetBaseBox({120, 10, 200, 90});
    c->Transform(Geometry::Transform::Scale(2, 3));
    ExpectIndexed(*spread, "moved by the setters");
    {
        Rollback const takenBack;
        a->SetTransform(Geometry::Transform::Translation(50, 0));
        b->SetBaseBox({0, 0, 1, 1});
        ExpectIndexed(*spread, "within a step");
    }
    ExpectIndexed(*spread, "after a step of moves is taken back");
    {
        Rollback const takenBack;
        c->RemoveFromParent();
        spread->AddChildBack(NodeChildListType::Main, MakeCounted<ArtboardNode>(Box{0, 500, 10, 510}));
        ExpectIndexed(*spread, "with another artboard in the list");
    }
    ExpectIndexed(*spread, "after the step is taken back");
    EXPECT_EQ(spread->GetArtboardIndex().GetSize(), 3u);

    b->RemoveFromParent();
    ExpectIndexed(*spread, "one taken off");
    b->SetTransform(Geometry::Transform::Translation(1, 1)); // no longer the spread's
    spread->SetTransform(Geometry::Transform::Translation(30, 40));
    ExpectIndexed(*spread, "the spread moved");
    ExpectIndexed(static_cast<SpreadNode const&>(*spread->Clone()), "a copy");
}

} // namespace
