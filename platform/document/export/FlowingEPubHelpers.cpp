/*
 * Gathers what an e-book export needs from a document and its controller, and writes pinned nodes
 * through the HTML exporter. Text goes out as a story and other nodes as a PNG image.
 */
#include "platform/document/export/FlowingEPubHelpers.h"

#include "platform/document/rendering/NodeImage.h"
#include "platform/epub/Markup.h"

namespace FlowingEPubHelpers {

EPub::ExportSettings ExportSettingsForDocument(Kernel::String const& path, DocumentController const& controller,
                                               EPub::FlowingEPubOptions const* options, Story::Language const* language,
                                               Node const& frame)
{
    auto const& document = *controller.GetDocument();
    // Without options the author stays empty. The style sheets and the cover come from the
    // document, but the accessibility metadata from the controller.
    EPub::ExportSettings settings{.author = options ? EPub::ToWrittenValue(options->author) : "",
                                  .language = language,
                                  .styleSheets = document.GetCssFiles(),
                                  .cover = document.GetEPubCoverInfo(),
                                  .accessibility = controller.GetAccessibilityMetadata()};
    // A book must have a title.
    for (auto const& title :
         {options ? options->title : "", frame.GetDescription(), EPub::GetFileStem(path), Kernel::String("Untitled")}) {
        // The first candidate that is not empty once converted wins: with no title in the options
        // and a frame described as "Atlas", the book is called "Atlas". The last one is a fixed
        // text.
        if (settings.title.empty())
            settings.title = EPub::ToWrittenValue(title);
    }
    return settings;
}

bool WritesPinAsImage(Story::PinInterface const& pin)
{
    return !CachedInterfaceCast<TextNode>(pin.GetPinnedObject());
}

void HandlePin(Story::PinInterface const& pin, EPub::HtmlExporter& exporter,
               Raster::ICCManager::ICCProfileSet const& profiles,
               std::function<void(TextNode const&)> const& onTextNode)
{
    auto const node = CachedInterfaceCast<Node>(pin.GetPinnedObject());
    if (auto const text = CachedInterfaceCast<TextNode>(node)) {
        onTextNode(*text);
        exporter.WritePinnedStory(text->GetStory());
    } else if (node) {
        // A drawing that yields no data writes nothing.
        if (auto const png = DrawNodeAsPng(*node, profiles); !png.empty())
            exporter.WriteImage(png, node->GetDescription());
    }
}

} // namespace FlowingEPubHelpers
