#include "fuzz/StoredCommands.h"

#include "platform/document/Storage.h"
#include "platform/kernel/Cast.h"
#include "platform/kernel/Trace.h"
#include "tests/support/CommandCatalogue.h"
#include "tests/support/MixedDocument.h"

#include <set>

namespace Fuzzing {
namespace {

using Kernel::Bytes;
using Kernel::Counted;

constexpr int SeedsPerClass = 2;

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

private:
    Original()
    {
        auto const controller = Testing::MakeMixedDocument();
        m_tiles = Kernel::EnumerateObjects(*controller->GetDocument());
        std::erase_if(m_tiles, [](auto const& object) { return !CachedInterfaceCast<Raster::TileStorage>(object); });
        m_bytes = Save(*controller->GetDocument());
    }

    Bytes Save(Kernel::Serialisable const& root) const { return Kernel::SaveArchive(root, {.existing = m_tiles}); }
    Kernel::ObjectList Load(Bytes bytes) const { return Kernel::LoadArchive(std::move(bytes), m_tiles); }

    Kernel::ObjectList m_tiles;
    Bytes m_bytes;
};

Counted<DocumentController> OpenAt(std::uint8_t spreadIndex, std::uint8_t nodeIndex)
{
    auto controller = Original::Get().Open();
    auto const spreads = controller->GetDocument()->GetSpreads();
    auto const spread = spreads[spreadIndex % spreads.size()];
    controller->SetCurrentSpread(spread);
    if (auto const nodes = spread->GetChildren(); nodeIndex < nodes.size())
        controller->SetSelection(Selection::CreateWithSingleObject(nodes[nodeIndex]));
    return controller;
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
    queue.Undo();
    queue.Redo();
    Original::Get().SaveAndLoad(command);
    queue.ClearHistory();
    Original::Get().SaveAndLoad(*controller.GetDocument());
}

/// Collects the saved forms of commands, naming the objects of the document as it was at first.
class SeedWriter
{
public:
    SeedWriter(DocumentController& controller, std::set<Bytes>& seeds)
        : m_existing(Kernel::EnumerateObjects(*controller.GetDocument())), m_seeds(seeds)
    {
        auto const spreads = controller.GetDocument()->GetSpreads();
        m_spread = static_cast<std::uint8_t>(std::ranges::find(spreads, controller.GetCurrentSpread()) - spreads.begin());
    }

    /// Each sub-command also becomes a seed of its own.
    void Add(Kernel::Serialisable const& root)
    {
        for (auto const& object : Kernel::EnumerateObjects(root)) {
            if (!CachedInterfaceCast<DocumentCommand>(object))
                continue;
            auto seed = Kernel::SaveArchive(*object, {.existing = m_existing});
            seed.insert(seed.begin(), {m_spread, 0});
            m_seeds.insert(std::move(seed));
        }
    }

private:
    Kernel::ObjectList m_existing;
    std::set<Bytes>& m_seeds;
    std::uint8_t m_spread = 0;
};

void AddSeeds(Testing::CommandMaker const& maker, Testing::Random& random, std::set<Bytes>& seeds)
{
    auto const controller = Original::Get().Open();
    auto const command = maker.Make(*controller, random);
    SeedWriter writer(*controller, seeds);
    writer.Add(*command);
    controller->GetQueue().Execute(command);
    writer.Add(*command);
    controller->GetQueue().Undo();
    writer.Add(*command);
}

} // namespace

bool RunStoredCommand(Kernel::ByteSpan input)
{
    if (input.size() < PreambleSize)
        return false;
    Kernel::TraceSession const quiet([](std::string_view) {});
    auto const controller = OpenAt(input[0], input[1]);
    auto command = TryToLoad(*controller, input.subspan(PreambleSize));
    if (command && controller->GetQueue().Execute(command) != CommandQueue::Outcome::Refused) {
        UndoAndRedo(*controller, *command);
        return true;
    }

    command = nullptr;
    if (!Original::Get().Equals(*controller->GetDocument()))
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

    SeedWriter writer(*Original::Get().Open(), seeds);
    for (auto const* const type : Kernel::ClassProperties::GetAll()) {
        if (auto const blank = CachedInterfaceCast<DocumentCommand>(type->CreateObject()))
            writer.Add(*blank);
    }
    return {seeds.begin(), seeds.end()};
}

} // namespace Fuzzing
