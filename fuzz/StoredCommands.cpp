#include "fuzz/StoredCommands.h"

#include "fuzz/StoredDocuments.h"

#include "platform/document/GroupNode.h"
#include "platform/document/ImageNode.h"
#include "platform/document/SpreadNode.h"
#include "platform/document/history/Storage.h"
#include "platform/kernel/Cast.h"
#include "platform/kernel/Trace.h"
#include "platform/stock/AddChildNodesCommand.h"
#include "platform/stock/CompoundCommand.h"
#include "platform/stock/TransformCommand.h"
#include "raster/effects/flatten/FlattenCommand.h"
#include "raster/effects/inflate/InflateUntrustedRasterNodesCommand.h"
#include "tests/support/CommandCatalogue.h"
#include "tests/support/MixedDocument.h"

#include <set>

namespace Fuzzing {
namespace {

using Kernel::Bytes;
using Kernel::Counted;

constexpr int SeedsPerClass = 2;

/// Fills are compared by their saved form, so the pixels of an image would be copied at every save.
void BlankImages(DocumentNode const& document)
{
    for (auto const& object : Kernel::EnumerateObjects(document)) {
        if (auto const image = CachedInterfaceCast<ImageNode>(object))
            image->SetImage(Kernel::MakeCounted<Raster::DynamicBitmap>(4, 4, Raster::Format::RGBA8));
    }
}

/// The mixed document as bytes. Its tiles, which would be most of them, are shared by all copies instead: a tile with
/// several owners never changes.
class Original
{
public:
    static Original const& Get()
    {
        static Original const original;
        return original;
    }

    Counted<DocumentController> Open() const
    {
        return Kernel::MakeCounted<DocumentController>(CachedInterfaceCast<DocumentNode>(Load(m_bytes).front()));
    }

    bool Equals(DocumentNode const& document) const { return Save(document) == m_bytes; }
    void SaveAndLoad(Kernel::Serialisable const& root) const { Load(Save(root)); }
    Bytes Save(Kernel::Serialisable const& root) const { return Kernel::SaveArchive(root, {.existing = m_tiles}); }

private:
    Original()
    {
        auto const controller = Testing::MakeMixedDocument();
        BlankImages(*controller->GetDocument());
        m_tiles = Kernel::EnumerateObjects(*controller->GetDocument());
        std::erase_if(m_tiles, [](auto const& object) { return !CachedInterfaceCast<Raster::TileStorage>(object); });
        m_bytes = Save(*controller->GetDocument());
    }

    Kernel::ObjectList Load(Bytes bytes) const { return Kernel::LoadArchive(std::move(bytes), m_tiles); }

    Kernel::ObjectList m_tiles;
    Bytes m_bytes;
};

Counted<DocumentController> OpenAt(std::uint8_t spreadIndex, std::uint8_t nodeIndex)
{
    auto controller = OpenMixedDocument();
    auto const spreads = controller->GetDocument()->GetSpreads();
    auto const spread = spreads[spreadIndex % spreads.size()];
    controller->SetCurrentSpread(spread);
    if (auto const nodes = spread->GetChildren(); nodeIndex < nodes.size())
        controller->SetSelection(Selection::CreateWithSingleObject(nodes[nodeIndex]));
    return controller;
}

/// Runs the preview that the byte chooses, if any, as if the user were dragging a slider when the stored command comes,
/// and then puts back the spread and the selection that the input chose.
void StartPreview(DocumentController& controller, std::uint8_t choice)
{
    auto const& catalogue = Testing::GetCommandCatalogue();
    if (choice == 0)
        return;
    auto const spread = controller.GetCurrentSpread();
    auto const selection = controller.GetSelection();
    Testing::Random random(choice);
    auto const command = catalogue[(choice - 1u) % catalogue.size()].Make(controller, random);
    // Its Undo does nothing, so it is never previewed.
    if (command && !CachedInterfaceCast<Commands::InflateUntrustedRasterNodesCommand>(command)) {
        command->SetPreview(true);
        controller.GetQueue().Execute(command);
    }
    controller.SetCurrentSpread(spread);
    controller.SetSelection(selection);
}

Counted<DocumentCommand> TryToLoad(DocumentController& controller, Kernel::ByteSpan stream)
{
    try {
        return LoadCommand(controller, {stream.begin(), stream.end()});
    } catch (Kernel::LoadException const&) {
        return nullptr;
    }
}

void UndoAndRedo(DocumentController& controller, DocumentCommand const& command)
{
    CommandQueue& queue = controller.GetQueue();
    command.GetDescription();
    RequireStructure(controller, "Do");
    queue.Undo();
    RequireStructure(controller, "Undo");
    queue.Redo();
    RequireStructure(controller, "Redo");
    Original::Get().SaveAndLoad(command);
    queue.ClearHistory();
    RequireStructure(controller, "Teardown");
    Original::Get().SaveAndLoad(*controller.GetDocument());
}

/// Collects the saved forms of commands, naming the objects of the document as it was at first.
class SeedWriter
{
public:
    /// The preview is chosen as in an input.
    SeedWriter(DocumentController& controller, std::set<Bytes>& seeds, std::uint8_t preview = 0)
        : m_existing(Kernel::EnumerateObjects(*controller.GetDocument())), m_seeds(seeds), m_preview(preview)
    {
        auto const spreads = controller.GetDocument()->GetSpreads();
        m_spread =
            static_cast<std::uint8_t>(std::ranges::find(spreads, controller.GetCurrentSpread()) - spreads.begin());
    }

    /// Each sub-command also becomes a seed of its own.
    void Add(Kernel::Serialisable const& root)
    {
        for (auto const& object : Kernel::EnumerateObjects(root)) {
            if (!CachedInterfaceCast<DocumentCommand>(object))
                continue;
            auto seed = Kernel::SaveArchive(*object, {.existing = m_existing});
            seed.insert(seed.begin(), {m_spread, 0, m_preview});
            m_seeds.insert(std::move(seed));
        }
    }

private:
    Kernel::ObjectList m_existing;
    std::set<Bytes>& m_seeds;
    std::uint8_t m_spread = 0;
    std::uint8_t m_preview = 0;
};

Counted<DocumentCommand> Chain(Counted<DocumentCommand> first, Counted<DocumentCommand> second)
{
    auto const compound = Kernel::MakeCounted<CompoundCommand>();
    compound->AddCommand(std::move(first));
    compound->AddCommand(std::move(second));
    return compound;
}

Counted<DocumentCommand> MakeAddCopy(Node const& node, Counted<Selection const> parent)
{
    auto const add = Kernel::MakeCounted<AddChildNodesCommand>(
        AddChildNodesOptions{.mode = InsertionMode::InsideSelection}, std::move(parent));
    add->AddNode(node.Clone());
    return add;
}

/// One command of a stream can prepare a hostile document for the next: here by moving or filling its selection.
void AddPreparedSeeds(Counted<DocumentCommand> const& command, Counted<Selection const> const& selection,
                      SeedWriter& writer)
{
    auto const node = selection->GetFirstNode();
    if (!node || !CachedInterfaceCast<SelectionCommandBase>(command))
        return;
    writer.Add(*Chain(Kernel::MakeCounted<TransformCommand>(Geometry::Transform::Scale(2, 2), selection), command));
    writer.Add(*Chain(MakeAddCopy(*node, selection), command));
}

/// These bring a node of every kind along, and have it drawn.
void AddDrawingSeeds(std::set<Bytes>& seeds)
{
    auto const controller = OpenMixedDocument();
    for (auto const& spread : controller->GetDocument()->GetSpreads()) {
        controller->SetCurrentSpread(spread);
        SeedWriter writer(*controller, seeds);
        for (auto const& node : spread->GetChildren()) {
            writer.Add(*Chain(MakeAddCopy(*node, Selection::CreateWithNodes({})),
                              Kernel::MakeCounted<Commands::FlattenCommand>()));
        }
    }
}

/// Chains of groups that reach the depth limit inside the selection, and one more level inside them, which declines.
void AddDeepSeeds(std::set<Bytes>& seeds)
{
    auto const controller = OpenMixedDocument();
    auto const selected = controller->GetCurrentSpread()->GetFirstChild();
    if (!selected)
        return;
    auto const [outermost, innermost] = MakeNestedGroups(Kernel::MaxTreeDepth - selected->GetDepth());
    auto const add = Kernel::MakeCounted<AddChildNodesCommand>(
        AddChildNodesOptions{.mode = InsertionMode::InsideSelection}, Selection::CreateWithSingleObject(selected));
    add->AddNode(outermost);
    auto const deeper = Kernel::MakeCounted<AddChildNodesCommand>(
        AddChildNodesOptions{.mode = InsertionMode::InsideSelection}, Selection::CreateWithSingleObject(innermost));
    deeper->AddNode(Kernel::MakeCounted<GroupNode>());
    SeedWriter writer(*controller, seeds);
    writer.Add(*Chain(add, deeper));
}

/// Each blank command also comes while a preview is live, each preview of the catalogue in turn.
void AddBlankSeeds(std::set<Bytes>& seeds)
{
    SeedWriter writer(*OpenMixedDocument(), seeds);
    auto const previews = static_cast<unsigned>(Testing::GetCommandCatalogue().size());
    unsigned next = 0;
    for (auto const* const type : Kernel::ClassProperties::GetAll()) {
        auto const blank = CachedInterfaceCast<DocumentCommand>(type->CreateObject());
        if (!blank)
            continue;
        writer.Add(*blank);
        SeedWriter previewing(*OpenMixedDocument(), seeds, static_cast<std::uint8_t>(1 + next++ % previews));
        previewing.Add(*blank);
    }
}

void AddSeeds(Testing::CommandMaker const& maker, Testing::Random& random, std::set<Bytes>& seeds)
{
    auto const controller = OpenMixedDocument();
    auto const command = maker.Make(*controller, random);
    SeedWriter writer(*controller, seeds);
    writer.Add(*command);
    AddPreparedSeeds(command, controller->GetSelection(), writer);
    controller->GetQueue().Execute(command);
    writer.Add(*command);
    controller->GetQueue().Undo();
    writer.Add(*command);
}

} // namespace

Counted<DocumentController> OpenMixedDocument()
{
    return Original::Get().Open();
}

bool RunStoredCommand(Kernel::ByteSpan input)
{
    if (input.size() < PreambleSize)
        return false;
    Kernel::TraceSession const quiet([](std::string_view) {});
    auto const controller = OpenAt(input[0], input[1]);
    // Read against the document as it was written for, as a command from someone else is.
    auto command = TryToLoad(*controller, input.subspan(PreambleSize));
    StartPreview(*controller, input[2]);
    auto const previewed = input[2] ? Original::Get().Save(*controller->GetDocument()) : Bytes();
    if (command && controller->GetQueue().Execute(command) != CommandQueue::Outcome::Refused) {
        UndoAndRedo(*controller, *command);
        return true;
    }

    command = nullptr;
    if (input[2] ? Original::Get().Save(*controller->GetDocument()) != previewed
                 : !Original::Get().Equals(*controller->GetDocument()))
        throw std::logic_error("A refused command has changed the document");
    return false;
}

std::vector<Bytes> MakeSeeds()
{
    Kernel::TraceSession const quiet([](std::string_view) {});
    std::set<Bytes> seeds;
    Testing::Random random;
    for (auto const& maker : Testing::GetCommandCatalogue()) {
        for (int count = 0; count < SeedsPerClass; ++count)
            AddSeeds(maker, random, seeds);
    }
    AddDrawingSeeds(seeds);
    AddDeepSeeds(seeds);
    AddBlankSeeds(seeds);
    return {seeds.begin(), seeds.end()};
}

} // namespace Fuzzing
