#pragma once

#include "platform/document/DocumentController.h"
#include "platform/document/TextNode.h"
#include "platform/epub/HtmlExporter.h"

/// Connects the e-book exporters to a document.
namespace FlowingEPubHelpers {

/// The options and the language may be null.
CORVANE_API EPub::ExportSettings ExportSettingsForDocument(Kernel::String const& path,
                                                           DocumentController const& controller,
                                                           EPub::FlowingEPubOptions const* options,
                                                           Story::Language const* language, Node const& frame);

/// True for all but text.
CORVANE_API bool WritesPinAsImage(Story::PinInterface const& pin);

/// Writes the pinned node. A text node is first given to the function, since the exporter will ask about its story.
CORVANE_API void HandlePin(Story::PinInterface const& pin, EPub::HtmlExporter& exporter,
                           Raster::ICCManager::ICCProfileSet const& profiles,
                           std::function<void(TextNode const&)> const& onTextNode);

} // namespace FlowingEPubHelpers
