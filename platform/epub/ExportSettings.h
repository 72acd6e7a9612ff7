#pragma once

#include "platform/epub/Resources.h"
#include "platform/renderer/FileExportOptions.h"
#include "platform/story/Language.h"

namespace EPub {

/// What the user can choose for an EPUB or HTML export.
struct CORVANE_API FlowingEPubOptions : Renderer::FileExportOptions
{
    /// Without one, the frame's name serves, or else that of the file.
    Kernel::String title;
    Kernel::String author;
};

/// All that an exporter needs besides the text. Each handle may be empty.
struct ExportSettings
{
    /// Each as it is written (ToWrittenValue); the title is never empty.
    Kernel::String title;
    Kernel::String author;
    Kernel::Counted<Story::Language const> language;
    CSSFiles styleSheets;
    Kernel::Counted<EPubCoverInfo const> cover;
    Kernel::Counted<AccessibilityMetadata const> accessibility;
};

} // namespace EPub
