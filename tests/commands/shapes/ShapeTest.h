/*
 * Builds filled outline nodes for tests of commands that change outlines, and reads the results
 * back. MakeShape makes a loose node, AddShape hangs one under a parent, and Area measures the
 * curves a node presents, so a test can compare outlines by size.
 */
#pragma once

#include "tests/support/Outlines.h"
#include "tests/support/TextTest.h"

inline auto const Red = MakeCounted<Renderer::FillDescriptor const>(Renderer::Colour{1, 0, 0});
inline auto const Blue = MakeCounted<Renderer::FillDescriptor const>(Renderer::Colour{0, 0, 1});

/// A test of commands that change outlines.
class ShapeTest : public TextTest
{
protected:
    using Box = Kernel::RectT<double>;
    using Fill = Counted<Renderer::FillDescriptor const>;

    static Counted<PolyCurveNode> MakeShape(Testing::Outline const& outline, Fill const& fill = {})
    {
        auto shape = MakeCounted<PolyCurveNode>(outline);
        shape->SetBrushFillDescriptor(fill);
        return shape;
    }

    Counted<PolyCurveNode> AddShape(Node* parent, Testing::Outline const& outline, Fill const& fill = {})
    {
        return Add(parent, MakeShape(outline, fill), "shape");
    }

    // The cast is to a reference, so a node of another class throws std::bad_cast here instead of
    // passing on a null pointer.
    static CurvesNode const& AsShape(Node const* node) { return dynamic_cast<CurvesNode const&>(*node); }
    static double Area(Node const* node) { return Testing::AreaOf(*AsShape(node).GetPresentationCurves()); }

    /// Runs a command that must find nothing to do, both for good and as a preview.
    void ExpectNotStacked(Counted<DocumentCommand> const& command)
    {
        auto const before = Snapshot();
        for (bool const preview : {false, true}) {
            command->SetPreview(preview);
            EXPECT_EQ(Execute(command), Outcome::NotStacked);
            EXPECT_THAT(notifications, testing::IsEmpty());
            // Cancelling comes before the last comparison, so that comparison also shows that
            // ending a preview changed nothing.
            controller->GetQueue().CancelPreview();
            EXPECT_TRUE(Snapshot() == before);
        }
    }
};
