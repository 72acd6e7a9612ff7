#include "commands/export/MoveExportArticlesCommand.h"
#include "commands/export/ReparentExportArticlesCommand.h"
#include "platform/document/CurvesNode.h"
#include "platform/document/DocumentController.h"
#include "tests/wholeness/FailingAllocation.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

// A step that lists the whole reading order allocates for every article in it. These count the allocations of moves
// and reparents beside groups that keep their numbers, which the same step on the same document makes every time.

namespace {

using Kernel::Counted;
using Kernel::MakeCounted;

/// Allocations of Execute, Undo and Redo.
using Made = std::array<long, 3>;

/// That many empty article groups, then one of two members and a shape that is an article of its own. The shape moves
/// in front of the last group but one, or into it, or the member leaves it for the one before.
Made CountStep(int groups, int step)
{
    auto const controller = DocumentController::Create({0, 0, 100, 100});
    auto const document = controller->GetDocument();
    for (int number = 0; number <= groups; ++number)
        document->SetArticle(number, MakeCounted<ExportArticle>());
    std::array<Counted<ShapeNode>, 3> shapes;
    for (int each = 0; each < 3; ++each) {
        shapes[each] = MakeCounted<ShapeNode>();
        shapes[each]->SetArticleIndex(each < 2 ? groups : groups + 1);
        shapes[each]->SetSequenceIndex(each < 2 ? each : NoExportNumber);
        controller->GetCurrentSpread()->AddChildBack(NodeChildListType::Main, shapes[each]);
    }
    auto const article = [&](int each) { return ExportArticleList{MakeCounted<ExportArticleCollector>(shapes[each])}; };
    std::array<Counted<DocumentCommand>, 4> const steps{
        MakeCounted<Commands::MoveExportArticlesCommand>(article(2), groups - 2),
        MakeCounted<Commands::ReparentExportArticlesCommand>(article(2), groups, 1),
        MakeCounted<Commands::MoveExportArticlesCommand>(article(1), groups - 1),
        MakeCounted<Commands::ReparentExportArticlesCommand>(article(0), groups - 1, -1),
    };
    auto& queue = controller->GetQueue();
    Made made{};
    auto const count = [](long& into, auto&& phase) {
        FailingAllocation const counting(std::numeric_limits<long>::max());
        phase();
        into = counting.CountMade();
    };
    auto const& command = steps[static_cast<std::size_t>(step)];
    count(made[0], [&] { queue.Execute(command); });
    count(made[1], [&] { queue.Undo(); });
    count(made[2], [&] { queue.Redo(); });
    return made;
}

TEST(ReadingOrderAllocations, AMoveOrReparentAllocatesAsMuchBesideTenTimesTheGroupsThatKeepTheirNumbers)
{
    CountStep(10, 0); // what the first step of the program makes once
    for (int step = 0; step < 4; ++step) {
        auto const few = CountStep(100, step);
        auto const many = CountStep(1000, step);
        EXPECT_EQ(many, few) << "step " << step;
    }
}

} // namespace
