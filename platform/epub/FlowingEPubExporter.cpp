/*
 * Gathers a book in memory and writes it as one EPUB archive at the very end. Open adds the style
 * sheets and the cover, the inherited story writer then hands over images and finished pages
 * through AddImage and AddDocument, and End adds the navigation and the package document.
 * Everything listed in the manifest passes through AddItem, which keeps m_entries and m_manifest
 * in step. These members are not cleared, so an exporter serves for one book.
 */
#include "platform/epub/FlowingEPubExporter.h"

#include "platform/epub/Markup.h"
#include "platform/epub/Pictures.h"
#include "platform/kernel/Trace.h"
#include "platform/story/Unicode.h"

#include <chrono>

namespace EPub {
namespace {

using Kernel::String;

// ContainerXml spells out this folder again, so the two must change together. Links in the
// manifest leave it out, being relative to the package document, which lies in it.
constexpr char const* Folder = "EPUB/";
constexpr char const* Xhtml = "application/xhtml+xml";
// In bytes, and without the suffix that a repeated name gets.
constexpr std::size_t MaxNameLength = 100;

constexpr char const* ContainerXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container">
<rootfiles><rootfile full-path="EPUB/package.opf" media-type="application/oebps-package+xml"/></rootfiles>
</container>
)";

// Leaves the package and metadata elements open for End to close. The unique-identifier refers to
// the id of the dc:identifier that MakeMetadata writes.
constexpr char const* PackageStart = R"(<?xml version="1.0" encoding="UTF-8"?>
<package xmlns="http://www.idpf.org/2007/opf" version="3.0" unique-identifier="book">
<metadata xmlns:dc="http://purl.org/dc/elements/1.1/">
)";

// In UTC. The clock is read once, so that date and time cannot come from either side of midnight;
// pad turns 7 into 07.
String GetTimeStamp()
{
    using namespace std::chrono;
    auto const now = floor<seconds>(system_clock::now());
    year_month_day const date(floor<days>(now));
    hh_mm_ss const time(now - floor<days>(now));
    auto const pad = [](auto value) { return (value < 10 ? "0" : "") + std::to_string(value); };
    return Markup("%1-%2-%3T%4:%5:%6Z",
                  {pad(int(date.year())), pad(unsigned(date.month())), pad(unsigned(date.day())),
                   pad(time.hours().count()), pad(time.minutes().count()), pad(time.seconds().count())});
}

// Gives one meta element per value, so two access modes become two elements. A value that
// ToWrittenValue leaves empty gets none.
String MakeProperties(char const* property, std::vector<String> const& values)
{
    String markup;
    for (auto const& value : values) {
        if (auto const written = ToWrittenValue(value); !written.empty())
            markup += Markup("<meta property=\"%1\">%2</meta>\n", {property, written});
    }
    return markup;
}

} // namespace

// The style sheets go first because the cover page is built with m_styleLinks, which would
// otherwise still be empty. Running before any story makes the cover the first page of the spine.
bool FlowingEPubExporter::Open(String const& path)
{
    AddStyleSheets();
    auto const& cover = GetSettings().cover;
    return (!cover || cover->image.empty() || AddCover(*cover)) && HtmlExporter::Open(path);
}

// AddNavigation must come first, as it still adds to the manifest that the package document
// copies. The package document and container.xml bypass AddItem because neither belongs in the
// manifest.
bool FlowingEPubExporter::End()
{
    AddNavigation();
    // Readers turn the pages of a book in a right-to-left language the other way.
    bool const isRightToLeft = Story::IsRightToLeftLanguage(GetLanguageTag(GetSettings().language));
    auto const spine = isRightToLeft ? "<spine page-progression-direction=\"rtl\">\n" : "<spine>\n";
    m_entries.push_back({Folder + String("package.opf"), PackageStart + MakeMetadata() + "</metadata>\n<manifest>\n" +
                                                             m_manifest + "</manifest>\n" + spine + m_spine +
                                                             "</spine>\n</package>\n"});
    m_entries.push_back({"META-INF/container.xml", ContainerXml});
    auto const container = MakeContainer(m_entries);
    bool const written = container && WriteToFile(*container);
    // The base class comes first in the condition, so the file is closed even when the archive
    // could not be made or written.
    return HtmlExporter::End() && written;
}

// The identifier counts the entries, which are never removed, so it cannot repeat: the fifth entry
// is item5.
String FlowingEPubExporter::AddItem(String const& path, String const& mediaType, String content,
                                    String const& properties)
{
    m_entries.push_back({Folder + path, std::move(content)});
    auto const id = "item" + std::to_string(m_entries.size());
    m_manifest += Markup(R"(<item id="%1" href="%2" media-type="%3")", {id, path, mediaType});
    m_manifest += properties.empty() ? "/>\n" : Markup(" properties=\"%1\"/>\n", {properties});
    return id;
}

void FlowingEPubExporter::AddPageToSpine(String const& name, String const& body)
{
    m_spine += Markup("<itemref idref=\"%1\"/>\n", {AddItem(name, Xhtml, MakePage(m_styleLinks, body))});
}

bool FlowingEPubExporter::AddDocument(String const& name, String const& body)
{
    AddPageToSpine(name, body);
    m_contents += Markup("<li><a href=\"%1\">%2</a></li>\n", {name, GetSettings().title});
    return true;
}

// With four entries present this gives images/image5.png, and AddItem then gives the identifier
// item5.
String FlowingEPubExporter::AddImage(Kernel::Bytes const& png)
{
    auto const path = "images/image" + std::to_string(m_entries.size() + 1) + ".png";
    AddItem(path, "image/png", {png.begin(), png.end()});
    return path;
}

void FlowingEPubExporter::AddStyleSheets()
{
    std::set<String> taken;
    for (auto const& sheet : GetSettings().styleSheets) {
        // Only the base name: a path would lead whoever unpacks the book out of its folder.
        auto const stem = ToPlainName(GetFileStem(sheet->name).substr(0, MaxNameLength));
        auto const base = stem.empty() ? "style" : stem;
        auto name = base;
        // Names are compared with their case folded, because some file systems take Main.css and
        // main.css for one file. After Main, the set refuses main, which becomes main-2; the
        // suffix counts on while the result is taken too.
        for (auto suffix = taken.size() + 1; !taken.insert(Story::FoldCase(name)).second; ++suffix)
            name = base + "-" + std::to_string(suffix);
        auto const path = "styles/" + name + ".css";
        AddItem(path, "text/css", CleanStyleSheet(sheet->content));
        m_styleLinks += Markup("<link rel=\"stylesheet\" type=\"text/css\" href=\"%1\"/>\n", {path});
    }
}

bool FlowingEPubExporter::AddCover(EPubCoverInfo const& cover)
{
    String const content(cover.image.begin(), cover.image.end());
    auto const type = ClaimPictureType(content);
    if (!type) {
        Kernel::Trace("The book has no cover: the picture begins like no PNG, JPEG, GIF or SVG file\n");
        return true;
    }
    if (!IsWholePicture(type->format, content)) {
        Kernel::Trace(String("The book has no cover: the picture is not a whole ") + type->extension + " file\n");
        return true;
    }
    auto const path = String("images/cover.") + type->extension;
    AddItem(path, type->mediaType, content, "cover-image");
    auto const written = ToWrittenValue(cover.description);
    // This text stands in for the picture where it cannot be seen, so an empty description gives
    // way to a word.
    auto const description = written.empty() ? Localise(StringKey::Cover, "Cover") : written;
    AddPageToSpine("cover.xhtml",
                   Markup("<p><img src=\"%1\" alt=\"%2\" role=\"doc-cover\"/></p>\n", {path, description}));
    return true;
}

// Runs after the last story, when m_contents is complete and the page targets are registered. Both
// lists are finished markup and are joined with +, since Markup would escape them.
void FlowingEPubExporter::AddNavigation()
{
    auto body = Markup("<nav epub:type=\"toc\">\n<h1>%1</h1>\n<ol>\n", {Localise(StringKey::Contents, "Contents")}) +
                m_contents + "</ol>\n</nav>\n";
    String pages;
    for (auto const& target : GetAnchorRegistry().GetTargets()) {
        if (!target.anchor)
            pages += Markup("<li><a href=\"%1#%2\">%3</a></li>\n", {target.document, target.id, target.pageNumber});
    }
    if (!pages.empty())
        body += "<nav epub:type=\"page-list\" hidden=\"hidden\">\n<ol>\n" + pages + "</ol>\n</nav>\n";
    AddItem("nav.xhtml", Xhtml, MakePage({}, body), "nav");
}

String FlowingEPubExporter::MakeMetadata() const
{
    auto const& settings = GetSettings();
    // From the content, so that exporting again does not make another book.
    std::size_t fingerprint = 0;
    // Must run before the package document joins m_entries: its time stamp would change the
    // fingerprint with each export. The factor makes the order of entries count, and overflow
    // merely wraps in an unsigned type.
    for (auto const& entry : m_entries)
        fingerprint = fingerprint * 31 + std::hash<String>()(entry.content);

    auto metadata = Markup("<dc:identifier id=\"book\">corvane-%1</dc:identifier>\n<dc:title>%2</dc:title>\n"
                           "<dc:language>%3</dc:language>\n",
                           {std::to_string(fingerprint), settings.title, GetLanguageTag(settings.language)});
    if (!settings.author.empty())
        metadata += Markup("<dc:creator>%1</dc:creator>\n", {settings.author});
    metadata += MakeProperties("dcterms:modified", {GetTimeStamp()});
    if (auto const& accessibility = settings.accessibility) {
        metadata += MakeProperties("schema:accessibilitySummary", {accessibility->summary}) +
                    MakeProperties("schema:accessMode", accessibility->accessModes) +
                    MakeProperties("schema:accessibilityFeature", accessibility->features) +
                    MakeProperties("schema:accessibilityHazard", accessibility->hazards);
    }
    return metadata;
}

} // namespace EPub
