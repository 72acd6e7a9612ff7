#pragma once

#include "framework/SelectionCommand.h"
#include "platform/renderer/FileExportOptions.h"

class TextNode;

namespace EPub {
class HtmlExporter;
}

namespace Commands {

/// The outcome of a story export. Hosts rely on the values.
enum class ExportResult
{
    Success = 0,
    /// Also for an extension that names no format, and for every failure of EPUB and HTML.
    WriteFailed = 7,
    OpenFailed = 10,
};

/// Writes the story of the first selected text frame to a file. The document does not change.
class CORVANE_API ExportStoryCommand : public SelectionCommand<ExportStoryCommand>
{
    CORVANE_SERIALISABLE(ExportStoryCommand)

    /// The path's extension, exactly "rtf", "txt", "epub" or "htm", chooses the format. The last two take
    /// EPub::FlowingEPubOptions.
    ExportStoryCommand(Kernel::Counted<Selection const> selection, Kernel::String path,
                       Kernel::Counted<Renderer::FileExportOptions const> options = {})
        : SelectionCommand(std::move(selection)), m_path(std::move(path)), m_options(std::move(options))
    {}

    /// A selection without a text frame leaves it as it was.
    ExportResult GetExportResult() const { return m_result; }
    /// Why the file could not be written, as the system says it, when that is why the export failed, or that the path
    /// names no format.
    std::string const& GetExportProblem() const { return m_problem; }

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Export story"); }
    bool ShouldStackForUndo() const override { return false; }

    void Do() override;
    void Undo() override {}
    void Redo() override {}
    void Notify(Kernel::NotificationList&) override {}

    // Neither path nor selection is stored, so a stream can never make this write a file.
    void Save(Kernel::OutSerialiser& out) const override { DocumentCommand::Save(out); }
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override
    {
        return DocumentCommand::Load(in, store, version);
    }

protected:
    void DoExport(EPub::HtmlExporter& exporter, TextNode& frame);

private:
    ExportStoryCommand() = default;

    template <class Exporter>
    void ExportBook(TextNode& frame);

    Kernel::String m_path;
    ExportResult m_result = ExportResult::Success;
    std::string m_problem;
    Kernel::Counted<Renderer::FileExportOptions const> m_options;
};

} // namespace Commands
