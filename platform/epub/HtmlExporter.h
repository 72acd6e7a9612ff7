#pragma once

#include "platform/epub/AnchorRegistry.h"
#include "platform/epub/ExportSettings.h"
#include "platform/story/Numberer.h"
#include "platform/story/PinInterface.h"
#include "platform/story/Story.h"

#include <set>

namespace EPub {

/// Keys of the localisable strings that the exporters ask for.
namespace StringKey {
inline constexpr char const* Notes = "EPub.Notes";
inline constexpr char const* Contents = "EPub.Contents";
inline constexpr char const* Cover = "EPub.Cover";
} // namespace StringKey

/// Writes a story as one self-contained file that is both HTML and XML. Set the callbacks and register the anchors;
/// then call Open, ExportStory and End.
class CORVANE_API HtmlExporter
{
public:
    /// How the exporter asks the document. All must be set.
    struct Callbacks
    {
        /// Answers with WriteImage or WritePinnedStory.
        std::function<void(Story::PinInterface const&)> handlePin;
        /// An image stands in the line; anything else follows the paragraph.
        std::function<bool(Story::PinInterface const&)> writesPinAsImage;
        std::function<int(Story::Glyph const&, Story::StoryPos const&)> getNoteNumber;
        /// Without a numberer a list starts at 1.
        std::function<Kernel::Counted<Story::Numberer>(Story::StoryPos const&)> getNumberer;
        std::function<Kernel::String(Story::FieldGlyph const&, Story::StoryPos const&)> getFieldText;
        std::function<Story::GlyphString(Kernel::String const& key, Story::Language const*,
                                         Kernel::String const& fallback)>
            getLocalisedString;
    };

    explicit HtmlExporter(ExportSettings settings) : m_settings(std::move(settings)) {}
    virtual ~HtmlExporter() = default;

    void SetCallbacks(Callbacks callbacks) { m_callbacks = std::move(callbacks); }
    AnchorRegistry& GetAnchorRegistry() { return m_registry; }

    /// These three return false when the file will not be complete.
    virtual bool Open(Kernel::String const& path) { return m_file.Open(path); }
    bool ExportStory(Story::Story const& story, Kernel::String const& documentName);
    virtual bool End() { return m_file.Close(); }
    /// Why the file could not be opened, written or closed, as the system says it; empty when it could.
    std::string const& GetFileProblem() const { return m_file.GetProblem(); }

    void WriteImage(Kernel::Bytes const& png, Kernel::String const& description);
    /// Each story is written once, which also ends a circle of pins.
    void WritePinnedStory(Story::Story const& story);

protected:
    virtual bool AddDocument(Kernel::String const& name, Kernel::String const& body);
    /// Returns the URL of the image.
    virtual Kernel::String AddImage(Kernel::Bytes const& png);

    ExportSettings const& GetSettings() const { return m_settings; }
    Kernel::String Localise(char const* key, char const* fallback) const;
    Kernel::String MakePage(Kernel::String const& head, Kernel::String const& body) const;
    bool WriteToFile(Kernel::ByteSpan bytes) { return m_file.Write(bytes) == bytes.size(); }

private:
    using Pins = std::vector<Story::PinInterface const*>;

    void WriteStory(Story::Story const& story);
    void WriteParagraph(Story::Story const& story, Story::Paragraph const& paragraph, double bodySize);
    void WriteTargets(Story::StoryPos const& position);
    void WriteGlyphs(Story::Story const& story, Story::SelectionRange range, Pins& deferred);
    void WriteGlyph(Story::StoryPos const& position, Pins& deferred);
    /// The markup of text in the paragraph being written.
    Kernel::String WriteText(std::u32string_view text);
    void WriteField(Story::FieldGlyph const& field, Story::StoryPos const& position);
    void WriteNote(Kernel::String const& note, int number);

    ExportSettings m_settings;
    Callbacks m_callbacks;
    AnchorRegistry m_registry;
    Kernel::File m_file;

    Kernel::String m_body;
    /// The text of the paragraph being written, which decides its direction.
    std::u32string m_written;
    /// Whether nothing shows on the paragraph's last line yet, which would then collapse.
    bool m_lineIsBlank = true;
    Kernel::String m_notes;
    int m_noteCount = 0;
    int m_pinDepth = 0;
    std::set<Story::Story const*> m_stories;
};

} // namespace EPub
