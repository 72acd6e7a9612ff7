// Steps that look across the document, at what they leave alone: artboards beside the one resized, stories beside a
// table of contents or a cross-reference. Ten times as many should cost at most 2.5 times as much, and a style that
// every table uses as much for each table. Each case times its Execute, Undo and Redo apart.

#include "bench/StepTiming.h"
#include "commands/index/DeleteTocStyleCommand.h"
#include "commands/index/RenameTocStyleCommand.h"
#include "commands/index/UpdateTocStyleCommand.h"
#include "commands/settings/AddViewPointCommand.h"
#include "commands/settings/AssistantExportSetupCommand.h"
#include "commands/settings/SetArtboardPropertiesCommand.h"
#include "commands/settings/SetGuidesFillCommand.h"
#include "commands/settings/SetScaleOverrideFlagsCommand.h"
#include "commands/text/ChangeCrossReferenceCommand.h"
#include "commands/text/SetAnchorDataGUIDCommand.h"
#include "platform/document/ArtboardNode.h"
#include "platform/document/TextNode.h"
#include "platform/document/artboards/SlicePage.h"
#include "platform/document/selection/TextSelection.h"
#include "platform/document/text/TocVisitor.h"
#include "platform/stock/AlterTocCommand.h"

using Kernel::Counted;
using Kernel::MakeCounted;

namespace {

using Bench::Phase;
using Bench::Rounds;
using Bench::TimePhase;

using Box = Kernel::RectT<double>;

/// Rows of ten artboards of three widths and two heights, as many rows as that count needs.
constexpr std::int64_t RowLength = 10;

std::vector<Counted<ArtboardNode>> AddArtboardGrid(DocumentController& controller, std::int64_t count,
                                                   std::int64_t side = RowLength)
{
    std::vector<Counted<ArtboardNode>> grid;
    for (std::int64_t i = 0; i < count; ++i) {
        double const left = static_cast<double>(i % side) * 80;
        double const top = static_cast<double>(i / side) * 60;
        double const width = 50 + static_cast<double>(i % 3) * 10;
        double const height = 40 + static_cast<double>(i % 2) * 10;
        grid.push_back(MakeCounted<ArtboardNode>(Box{left, top, left + width, top + height}));
        controller.GetCurrentSpread()->AddChildBack(NodeChildListType::Main, grid.back());
    }
    return grid;
}

/// Resizes one artboard of the grid, wider: `pick` chooses which from the count.
void TimeArtboardResize(benchmark::State& state, std::size_t (*pick)(std::size_t count),
                        std::int64_t rowLength = RowLength)
{
    auto const controller = DocumentController::Create({0, 0, 1000, 1000});
    auto const grid = AddArtboardGrid(*controller, state.range(0), rowLength);
    auto const& resized = grid[pick(grid.size())];
    controller->SetSelection(Selection::CreateWithSingleObject(resized));
    auto const box = resized->GetSpreadBaseBox();
    TimePhase(state, *controller, [&] {
        auto const command = MakeCounted<Commands::SetArtboardPropertiesCommand>();
        command->SetDimensions({box.Width() + 15, box.Height()});
        command->SetAnchorType(SpatialAnchor::TopLeft);
        return command;
    });
}

/// The last artboard pushes none.
void ArtboardResizeLast(benchmark::State& state)
{
    TimeArtboardResize(state, [](std::size_t count) { return count - 1; });
}

/// One in the middle of the middle row pushes the five after it.
void ArtboardResizeMiddle(benchmark::State& state)
{
    TimeArtboardResize(state, [](std::size_t count) { return count / 2 + RowLength / 2 - 1; });
}

/// In one row of all the artboards, the first pushes every other one.
void ArtboardRowResizeFirst(benchmark::State& state)
{
    TimeArtboardResize(
        state, [](std::size_t) -> std::size_t { return 0; }, state.range(0));
}

/// The last of that row pushes none, beside all the others in its row.
void ArtboardRowResizeLast(benchmark::State& state)
{
    TimeArtboardResize(
        state, [](std::size_t count) { return count - 1; }, state.range(0));
}

/// Margins move no artboard.
void ArtboardMargins(benchmark::State& state)
{
    auto const controller = DocumentController::Create({0, 0, 1000, 1000});
    auto const grid = AddArtboardGrid(*controller, state.range(0));
    controller->SetSelection(Selection::CreateWithSingleObject(grid.back()));
    double margin = 1;
    TimePhase(state, *controller, [&] {
        auto const command = MakeCounted<Commands::SetArtboardPropertiesCommand>();
        command->SetMargins({margin, margin, margin, margin});
        margin = 3 - margin;
        return command;
    });
}

/// Every setting of the artboard properties, and the other settings, each on the last artboard of the grid, which
/// holds a shape and guides, or on the document beside it.
void AddArtboardSettingCases()
{
    using Make = std::function<Counted<DocumentCommand>(Box const& box, bool flip)>;
    auto const resize = [](SpatialAnchor anchor) -> Make {
        return [anchor](Box const& box, bool) {
            auto const command = MakeCounted<Commands::SetArtboardPropertiesCommand>();
            command->SetDimensions({box.Width() + 15, box.Height() + 10});
            command->SetAnchorType(anchor);
            return command;
        };
    };
    auto const set = [](auto apply) -> Make {
        return [apply](Box const&, bool flip) {
            auto const command = MakeCounted<Commands::SetArtboardPropertiesCommand>();
            apply(*command, flip);
            return command;
        };
    };
    std::vector<std::pair<char const*, Make>> const cases{
        {"ArtboardResizeStretched", resize(SpatialAnchor::Stretch)},
        {"ArtboardResizeCentred", resize(SpatialAnchor::Centre)},
        {"ArtboardResizeContentsAlone", resize(SpatialAnchor::None)},
        {"ArtboardUseMargins", set([](auto& command, bool flip) { command.SetUseMargins(flip); })},
        {"ArtboardMarginFill", set([](auto& command, bool flip) {
             command.SetMarginFill(MakeCounted<Renderer::FillDescriptor>(Renderer::Colour{flip ? 1.0F : 0.0F, 0, 0}));
         })},
        {"ArtboardDrawingScale", set([](auto& command, bool flip) {
             command.SetDrawingScale(flip, MakeCounted<DrawingScale>(flip ? 50 : 20));
         })},
        {"ArtboardEverySetting", set([](auto& command, bool flip) {
             command.SetUseMargins(flip);
             command.SetMargins({2, 2, 2, 2});
             command.SetDrawingScale(flip, MakeCounted<DrawingScale>(10));
             command.SetDimensions({flip ? 70.0 : 60.0, 50});
         })},
        {"GuidesFillBesideArtboards",
         [](Box const&, bool flip) {
             return MakeCounted<Commands::SetGuidesFillCommand>(
                 MakeCounted<Renderer::FillDescriptor>(Renderer::Colour{flip ? 1.0F : 0.0F, 0, 0}));
         }},
        {"ExportSetupBesideArtboards",
         [](Box const&, bool) { return MakeCounted<Commands::AssistantExportSetupCommand>(); }},
        {"ViewPointBesideArtboards",
         [](Box const&, bool) {
             return MakeCounted<Commands::AddViewPointCommand>(ViewPointData{"View", {1, 2}});
         }},
        {"ScaleOverrideBesideArtboards",
         [](Box const&, bool flip) { return MakeCounted<Commands::SetScaleOverrideFlagsCommand>(flip); }},
    };
    for (auto const& [name, makeStep] : cases) {
        // A copy to capture: a lambda may not capture a structured binding in every compiler that builds this.
        auto const make = makeStep;
        Bench::AddPhases(name,
                         [make](benchmark::State& state) {
                             auto const controller = DocumentController::Create({0, 0, 1000, 1000});
                             auto const grid = AddArtboardGrid(*controller, state.range(0));
                             auto& last = *grid.back();
                             auto const box = last.GetSpreadBaseBox();
                             last.AddChildBack(
                                 NodeChildListType::Main,
                                 MakeCounted<ShapeNode>(ShapeNode::Kind::Rectangle,
                                                        Box{box.left + 5, box.top + 5, box.left + 20, box.top + 20}));
                             last.GetArtboardProperties().SetGuides(GridsAndGuidesInterface::Axis::X,
                                                                    {box.left + 10, box.left + 30});
                             last.GetArtboardProperties().SetGuides(GridsAndGuidesInterface::Axis::Y, {box.top + 10});
                             auto const spread = controller->GetCurrentSpread();
                             spread->SetSlicePage(MakeCounted<SlicePage>());
                             controller->SetSelection(Selection::CreateWithSingleObject(grid.back()));
                             bool flip = false;
                             TimePhase(state, *controller, [&] {
                                 flip = !flip;
                                 // Set up anew each time, so that the step has work to do.
                                 spread->GetSlicePage()->SetExportSetUp(false);
                                 return make(box, flip);
                             });
                         },
                         {100, 1'000, 10'000});
    }
}

int const artboardSettingCases = (AddArtboardSettingCases(), 0);

Counted<FrameTextNode> AddText(DocumentController& controller, std::string const& text)
{
    auto const frame = MakeCounted<FrameTextNode>(Box{0, 0, 300, 300});
    frame->SetText(Story::GlyphString(text));
    controller.GetCurrentSpread()->AddChildBack(NodeChildListType::Main, frame);
    return frame;
}

void Format(TextNode& node, std::size_t caret, Story::Delta const& delta)
{
    node.GetMutableStory().FormatText({node.GetStory(), {caret, caret}}, delta);
}

/// Stories of a few paragraphs, with no heading, no table and no anchor.
void AddOtherStories(DocumentController& controller, std::int64_t count)
{
    for (std::int64_t i = 0; i < count; ++i)
        AddText(controller, "A paragraph that no table lists.\nAnother one, a little longer than that.\nThe end.");
}

/// The style "S" that lists "Heading 1", a story with three such headings, and `tables` tables of contents of
/// that style, each in a story of its own, among `others` other stories.
Counted<DocumentController> MakeTocDocument(std::int64_t tables, std::int64_t others)
{
    auto controller = DocumentController::Create({0, 0, 1000, 1000});
    controller->GetTextStyleSheet().SetStyle(AlterTocCommand::MakeTocStyle("S"));
    auto const body = AddText(*controller, "Owls\nThey fly.\nBats\nThey fly too.\nMoles\nThey dig.");
    for (std::size_t const caret : {0, 15, 33})
        Format(*body, caret, *Story::MakeDelta(Story::ParagraphAtt::String::StyleName, "Heading 1"));
    Story::TocAtt const settings{"S", {"Heading 1"}};
    for (std::int64_t i = 0; i < tables; ++i)
        Format(*AddText(*controller, "Contents\nPreface"), 0,
               *Story::MakeDelta(Story::ParagraphAtt::Object::Toc, settings.Clone()));
    AddOtherStories(*controller, others);
    return controller;
}

Counted<Story::TocStyleDelta> MakeTocDelta(bool wide)
{
    return MakeCounted<Story::TocStyleDelta>(Story::TocAtt{
        "S", wide ? std::vector<Kernel::String>{"Heading 1", "Heading 2"} : std::vector<Kernel::String>{"Heading 1"}});
}

void UpdateTocStyleStep(benchmark::State& state)
{
    auto const controller = MakeTocDocument(1, state.range(0));
    bool wide = false;
    TimePhase(state, *controller,
              [&] { return MakeCounted<Commands::UpdateTocStyleCommand>("S", MakeTocDelta(wide = !wide)); });
}

void RenameTocStyleStep(benchmark::State& state)
{
    auto const controller = MakeTocDocument(1, state.range(0));
    TimePhase(state, *controller, [&] { return MakeCounted<Commands::RenameTocStyleCommand>("S", "T"); });
}

void DeleteTocStyleStep(benchmark::State& state)
{
    auto const controller = MakeTocDocument(1, state.range(0));
    TimePhase(state, *controller, [&] { return MakeCounted<Commands::DeleteTocStyleCommand>("S"); });
}

/// Every one of that many tables uses the style, beside no other story.
void UpdateTocStyleOfEveryTable(benchmark::State& state)
{
    auto const controller = MakeTocDocument(state.range(0), 0);
    bool wide = false;
    TimePhase(state, *controller,
              [&] { return MakeCounted<Commands::UpdateTocStyleCommand>("S", MakeTocDelta(wide = !wide)); });
}

/// One table brought up to date; the command is made before the timed phase.
void AlterTocStep(benchmark::State& state)
{
    auto const controller = MakeTocDocument(1, state.range(0));
    Counted<AlterTocCommand> command;
    TimePhase(
        state, *controller, [&] { return command; },
        [&](Phase phase) {
            if (phase == Phase::Execute)
                command = AlterTocCommand::MakeApplyTocStyle(
                    TocVisitor::GetToc(TocVisitor::FindTocs(*controller).front()), "S", *controller);
        });
}

/// A story with an anchor and a story with a cross-reference to it, among that many other stories.
struct CrossReferenceDocument
{
    explicit CrossReferenceDocument(std::int64_t others)
    {
        auto const target = AddText(*controller, "");
        target->SetText(Story::GlyphString("About ").Append(MakeCounted<Story::AnchorGlyph>(anchor)).Append("owls"));
        auto const glyph = MakeCounted<Story::CrossReferenceGlyph>();
        glyph->SetAtt(MakeCounted<Story::CrossReferenceAtt>("A"));
        glyph->SetAnchorData(anchor, false);
        glyph->SetDisplayedText("owls");
        reference = AddText(*controller, "");
        reference->SetText(Story::GlyphString("See ").Append(glyph).Append("."));
        AddOtherStories(*controller, others);
    }

    Counted<DocumentController> controller = DocumentController::Create({0, 0, 1000, 1000});
    Counted<Story::AnchorData> anchor = MakeCounted<Story::AnchorData>("Owls", "uid");
    Counted<FrameTextNode> reference;
};

void ChangeCrossReferenceStep(benchmark::State& state)
{
    CrossReferenceDocument const document(state.range(0));
    auto const see = MakeCounted<Story::CrossReferenceAtt>("A", "see ", "!");
    auto const selection = SelectText(document.reference, {{4, 5}});
    TimePhase(state, *document.controller, [&] {
        return MakeCounted<Commands::ChangeCrossReferenceCommand>(Story::CrossReferenceTargetType::Paragraph, see,
                                                                  nullptr, false, selection);
    });
}

void SetAnchorGuidStep(benchmark::State& state)
{
    CrossReferenceDocument const document(state.range(0));
    TimePhase(state, *document.controller,
              [&] { return MakeCounted<Commands::SetAnchorDataGUIDCommand>(document.anchor, "new"); });
}

BENCHMARK(ArtboardResizeLast)->Apply([](auto* bench) { Rounds(bench, {100, 1'000, 10'000}); });
BENCHMARK(ArtboardResizeMiddle)->Apply([](auto* bench) { Rounds(bench, {100, 1'000, 10'000}); });
BENCHMARK(ArtboardRowResizeFirst)->Apply([](auto* bench) { Rounds(bench, {100, 1'000, 10'000}, 3); });
BENCHMARK(ArtboardRowResizeLast)->Apply([](auto* bench) { Rounds(bench, {100, 1'000, 10'000}); });
BENCHMARK(ArtboardMargins)->Apply([](auto* bench) { Rounds(bench, {100, 1'000, 10'000}); });
BENCHMARK(UpdateTocStyleStep)->Apply([](auto* bench) { Rounds(bench, {100, 1'000, 10'000}); });
BENCHMARK(RenameTocStyleStep)->Apply([](auto* bench) { Rounds(bench, {100, 1'000, 10'000}); });
BENCHMARK(DeleteTocStyleStep)->Apply([](auto* bench) { Rounds(bench, {100, 1'000, 10'000}); });
BENCHMARK(UpdateTocStyleOfEveryTable)->Apply([](auto* bench) { Rounds(bench, {100, 1'000, 10'000}, 3); });
BENCHMARK(AlterTocStep)->Apply([](auto* bench) { Rounds(bench, {100, 1'000, 10'000}); });
BENCHMARK(ChangeCrossReferenceStep)->Apply([](auto* bench) { Rounds(bench, {100, 1'000, 10'000}); });
BENCHMARK(SetAnchorGuidStep)->Apply([](auto* bench) { Rounds(bench, {100, 1'000, 10'000}); });

} // namespace
