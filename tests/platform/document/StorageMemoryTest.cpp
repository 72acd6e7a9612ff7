#include "platform/document/CurvesNode.h"
#include "platform/document/GroupNode.h"
#include "platform/document/RasterNode.h"
#include "platform/document/history/Storage.h"
#include "platform/renderer/Fill.h"
#include "tests/support/Pixels.h"
#include "tests/support/ProcessMemory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

/// How much more than the output the save had resident at its peak.
double MeasureBeyondOutput(DocumentController const& controller)
{
    Testing::RestartPeakMemory();
    auto const before = Testing::ReadProcessStatus("VmRSS");
    auto const saved = SaveDocument(controller);
    auto const peak = Testing::ReadProcessStatus("VmHWM");
    return (static_cast<double>(peak) - static_cast<double>(before) - static_cast<double>(saved.size())) /
           static_cast<double>(saved.size());
}

TEST(StorageMemory, ASaveNeedsAtMostHalfItsOutputBeyondIt)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer keeps freed memory and memory of its own";
#endif
    auto const pixels = DocumentController::Create({0, 0, 2048, 2048});
    pixels->GetCurrentSpread()->AddChildBack(
        NodeChildListType::Main,
        Kernel::MakeCounted<RasterNode>(Testing::MakeNoise(Raster::Format::RGBA8, 2048, 2048)));
    EXPECT_LE(MeasureBeyondOutput(*pixels), 0.5) << "tiles";

    auto const shapes = DocumentController::Create({0, 0, 1000, 1000});
    for (int i = 0; i < 60'000; ++i) {
        auto const group = Kernel::MakeCounted<GroupNode>();
        auto const shape =
            Kernel::MakeCounted<ShapeNode>(ShapeNode::Kind::Rectangle, Kernel::RectT<double>{0, 0, 1, 1});
        shape->SetBrushFillDescriptor(
            Kernel::MakeCounted<Renderer::FillDescriptor>(Renderer::Colour{static_cast<float>(i) / 60'000, 0, 0, 1}));
        group->AddChildBack(NodeChildListType::Main, shape);
        shapes->GetCurrentSpread()->AddChildBack(NodeChildListType::Main, i % 2 ? group : Kernel::Counted<Node>(shape));
    }
    // Each object takes a place in the writer's tables beside the 60 or so bytes that it writes, and the pages of those
    // tables count too. With a table of 60 bytes an object, this took 1.5.
    EXPECT_LE(MeasureBeyondOutput(*shapes), 0.5) << "shapes";
}

} // namespace
