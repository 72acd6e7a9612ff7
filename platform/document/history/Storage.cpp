#include "platform/document/history/Storage.h"

#include "platform/document/DocumentStructure.h"
#include "platform/kernel/Properties.h"
#include "platform/raster/DynamicBitmap.h"

namespace {

/// The root object of a saved document.
class StoredDocument : public Kernel::Serialisable
{
    CORVANE_SERIALISABLE(StoredDocument)

    StoredDocument() = default;
    StoredDocument(DocumentController const& controller, History history)
        : m_document(controller.GetDocument()), m_spread(controller.GetCurrentSpread()),
          m_selection(controller.GetSelection()), m_history(std::move(history))
    {}

    Kernel::Counted<DocumentController> Open()
    {
        CheckDocumentStructure(*m_document);
        if (m_spread && m_spread->GetParent() != m_document.Get())
            throw Kernel::LoadException("The document is damaged: its current spread is not among its spreads");
        // The history may come from anyone, like a single command.
        for (auto const& entry : m_history.entries)
            entry.command->MarkUntrusted();
        auto controller = Kernel::MakeCounted<DocumentController>(m_document);
        controller->SetCurrentSpread(m_spread);
        controller->SetSelection(m_selection);
        controller->GetQueue().SetHistory(std::move(m_history));
        return controller;
    }

    void Save(Kernel::OutSerialiser& out) const override
    {
        SaveObjectProperty(out, "Docu"_tag, m_document);
        SaveObjectProperty(out, "Sprd"_tag, m_spread);
        SaveObjectProperty(out, "Sele"_tag, m_selection);
        out.SaveType<std::uint64_t>("Done"_tag, m_history.doneCount);
        out.SaveClassArray("Hist"_tag, "Step"_tag, 1, m_history.entries, [](auto& nested, auto const& entry) {
            SaveObjectProperty(nested, "Cmnd"_tag, entry.command);
            SaveObjectProperty(nested, "Sprd"_tag, entry.spread);
        });
    }

    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short) override
    {
        LoadObjectProperty(in, "Docu"_tag, m_document);
        LoadObjectProperty(in, "Sprd"_tag, m_spread);
        LoadObjectProperty(in, "Sele"_tag, m_selection);
        in.LoadType("Done"_tag, m_history.doneCount);
        for (auto const& step : in.LoadClasses("Hist"_tag, "Step"_tag).value_or(Kernel::ClassList())) {
            auto& entry = m_history.entries.emplace_back();
            LoadObjectProperty(step, "Cmnd"_tag, entry.command);
            LoadObjectProperty(step, "Sprd"_tag, entry.spread);
            if (!entry.command)
                return false;
        }
        return m_document && m_history.doneCount <= m_history.entries.size();
    }

private:
    Kernel::Counted<DocumentNode> m_document;
    Kernel::Counted<SpreadNode> m_spread;
    Kernel::Counted<Selection const> m_selection;
    History m_history;
};

CORVANE_REGISTER(StoredDocument, "@Sto"_tag);

/// Every loaded command gets a controller, wherever the stream has put it.
void AttachCommands(Kernel::ObjectList const& objects, DocumentController& controller)
{
    for (auto const& object : objects) {
        if (auto const command = CachedInterfaceCast<DocumentCommand>(object))
            command->SetDocumentController(&controller);
    }
}

/// The size of a spread costs a stream next to nothing, yet flattening it allocates every pixel. A document or a
/// command is held to the limit that editing keeps.
void CheckSpreadSizes(Kernel::ObjectList const& created)
{
    for (auto const& object : created) {
        if (auto const spread = CachedInterfaceCast<SpreadNode>(object)) {
            if (auto const oversize = SpreadNode::DescribeOversize(spread->GetBaseBox()))
                throw Kernel::LoadException(*oversize);
        }
    }
}

/// A blank bitmap costs a stream a few bytes a tile, yet the next command in it could have every pixel written. A
/// document may hold large blank bitmaps of its own; a command brings only what it has made.
void CheckPlantedPixels(Kernel::ObjectList const& created, Kernel::ObjectList const& existing)
{
    constexpr double spareTiles = 4096;
    auto const isTile = [](Kernel::Serialisable* object) { return CachedInterfaceCast<Raster::TileStorage>(object); };
    double tiles = 0;
    for (auto const& object : created) {
        if (auto const bitmap = CachedInterfaceCast<Raster::DynamicBitmap>(object))
            tiles += static_cast<double>(bitmap->GetTiles().size());
    }
    auto const storedTiles = std::ranges::count_if(created, isTile) + std::ranges::count_if(existing, isTile);
    if (tiles > spareTiles + 2 * static_cast<double>(storedTiles))
        throw Kernel::LoadException("The command brings bitmaps out of proportion to its size");
}

} // namespace

Kernel::Bytes SaveDocument(DocumentController const& controller)
{
    return Kernel::SaveArchive(StoredDocument(controller, {}));
}

Kernel::Bytes SaveDocumentAndHistory(DocumentController& controller)
{
    controller.GetQueue().CancelPreview();
    return Kernel::SaveArchive(StoredDocument(controller, controller.GetQueue().GetHistory()));
}

Kernel::Counted<DocumentController> OpenDocument(Kernel::Bytes bytes)
{
    auto const objects = Kernel::LoadArchive(std::move(bytes));
    auto const stored = CachedInterfaceCast<StoredDocument>(objects.front());
    if (!stored)
        throw Kernel::LoadException("The stream holds no document");
    CheckSpreadSizes(objects);
    CheckLoadedGeometry(objects);
    auto controller = stored->Open();
    AttachCommands(objects, *controller);
    for (auto const& entry : controller->GetQueue().GetHistory().entries)
        entry.command->PostLoad(controller);
    return controller;
}

Kernel::Bytes SaveCommand(DocumentController const& controller, DocumentCommand const& command, Kernel::SaveMode mode)
{
    auto const existing = Kernel::EnumerateObjects(*controller.GetDocument());
    return Kernel::SaveArchive(command, {mode, existing});
}

Kernel::Counted<DocumentCommand> LoadCommand(DocumentController& controller, Kernel::Bytes bytes)
{
    // Listing the document's objects walks it as a save would. Edits keep every document savable, but what fails
    // here is still a command that cannot be read.
    Kernel::ObjectList existing;
    try {
        existing = Kernel::EnumerateObjects(*controller.GetDocument());
    } catch (Kernel::OutSerialiser::SaveException const& failure) {
        throw Kernel::LoadException(std::string("The command cannot be read into this document: ") + failure.what());
    }
    auto const objects = Kernel::LoadArchive(std::move(bytes), existing);
    CheckSpreadSizes(objects);
    CheckPlantedPixels(objects, existing);
    CheckLoadedGeometry(objects);
    auto command = CachedInterfaceCast<DocumentCommand>(objects.front());
    if (!command)
        throw Kernel::LoadException("The stream holds no command");
    AttachCommands(objects, controller);
    command->PostLoad(&controller);
    command->MarkUntrusted();
    return command;
}
