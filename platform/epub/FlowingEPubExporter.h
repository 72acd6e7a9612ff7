#pragma once

#include "platform/epub/Container.h"
#include "platform/epub/HtmlExporter.h"

namespace EPub {

/// Writes a reflowable EPUB 3 book. The file is written by End.
class CORVANE_API FlowingEPubExporter : public HtmlExporter
{
public:
    using HtmlExporter::HtmlExporter;

    /// Also fails, before it touches the file, for a cover in a format that readers need not know. A cover that only
    /// begins like a picture is left out, with a trace.
    bool Open(Kernel::String const& path) override;
    bool End() override;

private:
    bool AddDocument(Kernel::String const& name, Kernel::String const& body) override;
    Kernel::String AddImage(Kernel::Bytes const& png) override;

    /// Puts a file into the container and the manifest, and returns its identifier there.
    Kernel::String AddItem(Kernel::String const& path, Kernel::String const& mediaType, Kernel::String content,
                           Kernel::String const& properties = {});
    void AddPageToSpine(Kernel::String const& name, Kernel::String const& body);
    void AddStyleSheets();
    /// False for a cover in no format that readers know.
    bool AddCover(EPubCoverInfo const& cover);
    void AddNavigation();
    Kernel::String MakeMetadata() const;

    std::vector<ContainerEntry> m_entries;
    Kernel::String m_styleLinks;
    Kernel::String m_manifest;
    Kernel::String m_spine;
    Kernel::String m_contents;
};

} // namespace EPub
