// Every settings, data merge and shapes command of the catalogue, timed beside a part of the document that it leaves
// alone, at three sizes ten times apart: a long row of artboards on a spread of its own, many data merge sources, and a
// spread of many kinds of node. Each command is made on the small mixed document before that part is added, so that
// it has the same targets at every size. Prints a table of the best of a few rounds of each phase, and the growth from
// the middle size to the largest; steps that grow by more than `--flag` (2.5 by default) and take over 20 µs are
// marked.
//
//     corvane-bench-every-step [--flag RATIO] [--rounds N] [--only SUBSTRING]

#include "platform/document/ArtboardNode.h"
#include "platform/document/CurvesNode.h"
#include "platform/document/DocumentNode.h"
#include "platform/document/GroupNode.h"
#include "platform/document/RasterNode.h"
#include "platform/document/TextNode.h"
#include "platform/document/datamerge/DataMergeSource.h"
#include "tests/support/CommandCatalogueFamilies.h"
#include "tests/support/MixedDocument.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

using Kernel::Counted;
using Kernel::MakeCounted;

namespace {

using Box = Kernel::RectT<double>;

/// A spread of its own at the end of the document, which no command of the mixed document is made for.
SpreadNode& AddSpread(DocumentController& controller)
{
    auto const spread = MakeCounted<SpreadNode>(Box{0, 0, 600, 800}, 1);
    controller.GetDocument()->AddChildBack(NodeChildListType::Main, spread);
    return *spread;
}

void AddArtboardRow(DocumentController& controller, int count)
{
    auto& spread = AddSpread(controller);
    for (int i = 0; i < count; ++i) {
        double const left = i * 80.0;
        spread.AddChildBack(NodeChildListType::Main,
                            MakeCounted<ArtboardNode>(Box{left, 0, left + 50 + (i % 3) * 10, 40.0 + (i % 2) * 10}));
    }
}

void AddSources(DocumentController& controller, int count)
{
    auto& sources = controller.GetDocument()->GetDataMergeSettings();
    for (int i = 0; i < count; ++i)
        sources.push_back(MakeCounted<DataMergeSource>(
            MakeCounted<DataMergeMemoryFetcher>("name,age\nAnn," + std::to_string(i) + "\n"),
            MakeCounted<DataMergeCsvParser>()));
}

/// Shapes, groups of two, raster layers without pixels and, every tenth, a frame of text, in turn.
void AddMixedNodes(DocumentController& controller, int count)
{
    auto& spread = AddSpread(controller);
    for (int i = 0; i < count; ++i) {
        double const at = i % 500;
        switch (i % 4) {
        case 0:
            spread.AddChildBack(NodeChildListType::Main,
                                MakeCounted<ShapeNode>(ShapeNode::Kind::Rectangle, Box{at, at, at + 5, at + 5}));
            break;
        case 1: {
            auto const group = MakeCounted<GroupNode>();
            for (int child = 0; child < 2; ++child)
                group->AddChildBack(NodeChildListType::Main,
                                    MakeCounted<ShapeNode>(ShapeNode::Kind::Ellipse, Box{at, at, at + 3, at + 4}));
            spread.AddChildBack(NodeChildListType::Main, group);
            break;
        }
        case 2:
            spread.AddChildBack(NodeChildListType::Main, MakeCounted<RasterNode>());
            break;
        default:
            if (i % 10 == 3) {
                auto const frame = MakeCounted<FrameTextNode>(Box{at, at, at + 60, at + 30});
                frame->SetText(Story::GlyphString("A few words."));
                spread.AddChildBack(NodeChildListType::Main, frame);
            } else {
                spread.AddChildBack(NodeChildListType::Main, MakeCounted<ShapeNode>());
            }
        }
    }
}

struct Backdrop
{
    char const* name;
    void (*add)(DocumentController& controller, int count);
};

constexpr Backdrop backdrops[]{
    {"artboards", AddArtboardRow},
    {"sources", AddSources},
    {"nodes", AddMixedNodes},
};
constexpr std::array sizes{100, 1'000, 10'000};

using Phases = std::array<double, 3>; ///< Execute, Undo, Redo, in microseconds.

/// The best of the rounds of each phase, or nothing when the catalogue has no such command for the document.
std::optional<Phases> Time(Testing::CommandMaker const& maker, Backdrop const& backdrop, int size, int rounds)
{
    auto const controller = Testing::MakeMixedDocument();
    std::vector<Counted<DocumentCommand>> commands;
    for (int round = 0; round < rounds; ++round) {
        Testing::Random random(7);
        auto command = maker.Make(*controller, random);
        if (!command)
            return std::nullopt;
        commands.push_back(std::move(command));
    }
    backdrop.add(*controller, size);
    auto& queue = controller->GetQueue();
    Phases best{1e300, 1e300, 1e300};
    using Clock = std::chrono::steady_clock;
    auto const time = [&](std::size_t phase, auto&& work) {
        auto const start = Clock::now();
        work();
        best[phase] = std::min(best[phase], std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    };
    for (auto const& command : commands) {
        time(0, [&] { queue.Execute(command); });
        time(1, [&] { queue.Undo(); });
        time(2, [&] { queue.Redo(); });
        queue.Undo();
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    double flag = 2.5;
    int rounds = 3;
    std::string only;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--flag"))
            flag = std::stod(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--rounds"))
            rounds = std::max(1, std::stoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--only"))
            only = argv[i + 1];
    }
    Testing::CatalogueBackendSession const backend;
    std::printf("| Command | Beside | Execute at 100 / 1,000 / 10,000 | Undo | Redo | Growth to 10,000 |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (auto const& family : {Testing::SettingsMakers(), Testing::DataMergeMakers(), Testing::ShapeMakers()}) {
        for (auto const& maker : family) {
            std::string const name = maker.type->GetName();
            if (!only.empty() && name.find(only) == std::string::npos)
                continue;
            for (auto const& backdrop : backdrops) {
                std::array<Phases, sizes.size()> times{};
                bool made = true;
                for (std::size_t s = 0; s < sizes.size() && made; ++s) {
                    auto const timed = Time(maker, backdrop, sizes[s], rounds);
                    made = timed.has_value();
                    if (made)
                        times[s] = *timed;
                }
                if (!made) {
                    std::printf("| %s | %s | not made for the mixed document | | | |\n", name.c_str(), backdrop.name);
                    continue;
                }
                double worst = 0;
                bool marked = false;
                std::string cells;
                for (std::size_t phase = 0; phase < 3; ++phase) {
                    char cell[96];
                    std::snprintf(cell, sizeof cell, " %.3g / %.3g / %.3g µs |", times[0][phase], times[1][phase],
                                  times[2][phase]);
                    cells += cell;
                    double const growth = times[2][phase] / std::max(times[1][phase], 0.5);
                    worst = std::max(worst, growth);
                    marked = marked || (growth > flag && times[2][phase] > 20);
                }
                std::printf("| %s | %s |%s %.1f ×%s |\n", name.c_str(), backdrop.name, cells.c_str(), worst,
                            marked ? " (grows)" : "");
                std::fflush(stdout);
            }
        }
    }
}
