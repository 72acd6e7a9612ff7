/*
 * Exports the selected text as plain text, RTF, a web page and an EPUB book, and checks the bytes
 * that land on disk. The fixture owns a temporary folder and runs the export command in it,
 * confirming that the document and its history stay as they were. Helpers then read entries from
 * the book's archive, run xmllint and a book checker, or load a page in headless Chromium to see
 * which style rules apply. A typical test builds a frame, selects it, exports and searches the
 * result; books are collected and checked together at the end. The remaining tests cover the
 * commands for style sheets, cover and metadata that feed the book.
 */
#include "commands/export/AddCssFileCommand.h"
#include "commands/export/ExportStoryCommand.h"
#include "commands/export/RemoveCssFileCommand.h"
#include "commands/export/SetDocumentAccessibilityMetadataCommand.h"
#include "commands/export/SetEPubCoverInfoCommand.h"
#include "imagefile/ImageFile.h"
#include "platform/document/RasterNode.h"
#include "platform/document/text/PinGlyph.h"
#include "platform/epub/HtmlExporter.h"
#include "platform/kernel/Trace.h"

#include "platform/raster/Transfer.h"
#include "platform/stock/TextStyleCommand.h"
#include "platform/story/IndexMarkGlyph.h"
#include "platform/story/NoteGlyph.h"
#include "tests/support/TextTest.h"
#include <sys/stat.h>

#include <zip.h>

#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

using namespace Commands;
using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

/// The least of each format that a reader can size: a grey pixel.
std::string const SmallJpeg = std::string("\xFF\xD8\xFF\xDB\x00\x43\x00", 7) + std::string(64, '\x01') +
                              std::string("\xFF\xC0\x00\x0B\x08\x00\x01\x00\x01\x01\x01\x11\x00", 13) +
                              std::string("\xFF\xC4\x00\x14\x00\x01", 6) + std::string(16, '\0') +
                              std::string("\xFF\xC4\x00\x14\x10\x01", 6) + std::string(16, '\0') +
                              std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00\x3F\xFF\xD9", 13);
// The length is passed along because the literal contains zero bytes, at which a plain C string
// would end.
std::string const SmallGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xFF\xFF\xFF"
                           "\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3B",
                           35);
// Has no XML declaration, so that the cover test can put declarations with different encodings in
// front of it.
std::string const SmallSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1 1"><rect width="1" height="1"/></svg>)";

// Gives each test a folder of its own, which is removed with whatever the test left in it.
class BookTest : public TextTest
{
protected:
    BookTest() { std::filesystem::create_directories(folder); }
    ~BookTest() override { std::filesystem::remove_all(folder); }

    // Runs the export of the current selection as a command. An export must not enter the history
    // or change the document, so both are checked on each call, for failing exports too. The name
    // may hold a subfolder, which is not created here.
    ExportResult Export(std::string const& name, Counted<Renderer::FileExportOptions const> const& options = {})
    {
        auto const before = Snapshot();
        auto const command = MakeCounted<ExportStoryCommand>(controller->GetSelection(), folder / name, options);
        EXPECT_EQ(Execute(command), Outcome::NotStacked);
        EXPECT_TRUE(Snapshot() == before);
        problem = command->GetExportProblem();
        return command->GetExportResult();
    }

    std::string problem; ///< Of the last export.

    struct RtfStyleName
    {
        std::string name;
        std::string written; ///< In the style sheet.
    };
    /// Exports a paragraph of each style as RTF and checks the name that the style sheet gives each paragraph's style.
    void ExpectRtfStyleNames(std::vector<RtfStyleName> const& cases);

    // For exports that should succeed: returns the written file byte for byte. A file that cannot
    // be read ends the test through value().
    std::string Exported(std::string const& name, Counted<Renderer::FileExportOptions const> const& options = {})
    {
        EXPECT_EQ(Export(name, options), ExportResult::Success);
        auto const bytes = Kernel::File::ReadAll(folder / name).value();
        return {bytes.begin(), bytes.end()};
    }

    // Returns the uncompressed content of one archive entry. A missing book or entry gives the
    // text "(absent)", so a comparison fails with a readable message.
    std::string ReadEntry(char const* path, std::string const& bookName = "a.epub") const
    {
        // The archive is opened for reading, so zip_discard is enough to close it. The deleter
        // does not run when zip_open returns null.
        std::unique_ptr<zip_t, decltype(&zip_discard)> const book(
            zip_open((folder / bookName).c_str(), ZIP_RDONLY, nullptr), zip_discard);
        zip_stat_t status;
        if (!book || zip_stat(book.get(), path, 0, &status) != 0)
            return "(absent)";
        std::string content(status.size, '\0');
        // Declared after the book, so it is closed before the archive that it reads from.
        std::unique_ptr<zip_file_t, decltype(&zip_fclose)> const file(zip_fopen(book.get(), path, 0), zip_fclose);
        zip_fread(file.get(), content.data(), content.size());
        return content;
    }

    // Names come in the order of the archive's directory. A book that does not open gives an empty
    // list.
    std::vector<std::string> ListEntries(std::string const& bookName) const
    {
        std::unique_ptr<zip_t, decltype(&zip_discard)> const book(
            zip_open((folder / bookName).c_str(), ZIP_RDONLY, nullptr), zip_discard);
        std::vector<std::string> names;
        for (zip_int64_t index = 0; book && index < zip_get_num_entries(book.get(), 0); ++index)
            names.emplace_back(zip_get_name(book.get(), static_cast<zip_uint64_t>(index), 0));
        return names;
    }

    // Relies on xmllint being on the path and on its exit status, which is zero for well-formed
    // XML. The same check.xml is overwritten by each call.
    bool IsWellFormed(std::string const& xml) const
    {
        WriteFile(folder / "check.xml", xml);
        return std::system(("xmllint --noout '" + (folder / "check.xml").string() + "'").c_str()) == 0;
    }

    /// Checks every book as the shops do, in one run of the checker since it is slow to start, and each XML file in it.
    void ExpectValidBooks(std::vector<std::string> const& bookNames) const
    {
        // CHECK_BOOKS has to be a string literal from the build, since it is joined to its
        // neighbours at compile time. It and the book paths are put in single quotes for the
        // shell, which lets names contain spaces.
        std::string command = "'" CHECK_BOOKS "'";
        for (auto const& name : bookNames)
            command += " '" + (folder / name).string() + "'";
        // A fatal failure here leaves this helper but not the test that called it.
        ASSERT_EQ(std::system((command + " 2>&1").c_str()), 0);
        for (std::size_t i = 0; i < bookNames.size(); ++i) {
            // The log is expected beside the book, under its full name plus ".log", as in
            // "a.epub.log".
            auto const log = Kernel::File::ReadAll(folder / (bookNames[i] + ".log"));
            // Quiet, it says nothing but errors and warnings, and the status of a book that fails.
            if (!log || !log->empty())
                ADD_FAILURE() << bookNames[i] << ":\n" << (log ? std::string(log->begin(), log->end()) : "no log");
            for (auto const& entry : ListEntries(bookNames[i])) {
                if (entry.ends_with(".xhtml") || entry.ends_with(".opf") || entry.ends_with(".xml")) {
                    EXPECT_TRUE(IsWellFormed(ReadEntry(entry.c_str(), bookNames[i]))) << bookNames[i] << " " << entry;
                }
            }
        }
    }

    /// Each paragraph as a browser shows it: which of the custom properties --e0 to --e99 and --c0 to --c99 reached it,
    /// and its height in pixels.
    struct Shown
    {
        // Names without the dashes: "e3" stands for the property --e3.
        std::set<std::string> rules;
        double height = 0;
    };

    // Puts a script into a copy of the page, lets the browser run it and dump the resulting
    // document, and reads the script's findings from there. The result has one element per p
    // element, in document order, so the paragraphs of notes are included.
    std::vector<Shown> ShowInBrowser(std::filesystem::path const& page) const
    {
        // Pages are also loaded as XML, where a bare less-than sign or ampersand in a script would
        // be an error. The loops therefore compare with !== and the code uses neither sign. The
        // pre element is made in the XHTML namespace for the same kind of page. The loop over k
        // reads properties 0 to 99, which limits how many rules a test can number.
        constexpr std::string_view script = R"(<script>
var lines = [], paragraphs = document.getElementsByTagName('p');
for (var i = 0; i !== paragraphs.length; ++i) {
  var style = getComputedStyle(paragraphs[i]), rules = [];
  for (var k = 0; k !== 100; ++k) {
    ['e', 'c'].forEach(function (kind) { if (style.getPropertyValue('--' + kind + k) !== '') rules.push(kind + k); });
  }
  lines.push(rules.join(' ') + '|' + paragraphs[i].getBoundingClientRect().height);
}
var shown = document.createElementNS('http://www.w3.org/1999/xhtml', 'pre');
shown.id = 'shown';
shown.textContent = lines.join('\n');
document.body.appendChild(shown);
</script>
)";
        auto const bytes = Kernel::File::ReadAll(page).value();
        std::string markup(bytes.begin(), bytes.end());
        // Placed at the end of the body, the script runs when the paragraphs before it already
        // exist.
        markup.insert(markup.rfind("</body>"), script);
        // Beside the page, so that what it links to is found.
        auto const scripted = page.parent_path() / ("shown-" + page.filename().string());
        WriteFile(scripted, markup);
        bool const isRoot = geteuid() == 0; // which the browser's sandbox refuses
        auto const dump = folder / "dump.html";
        // The profile folder is named after the page, so pages with different file names do not
        // share one. The browser's own messages are discarded and the dumped document goes to a
        // file.
        std::string const command =
            "'" CHROMIUM "' --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking "
            "--disable-component-update --disable-sync --user-data-dir='" +
            (folder / ("profile-" + page.filename().string())).string() + "'" + (isRoot ? " --no-sandbox" : "") +
            " --dump-dom 'file://" + scripted.string() + "' >'" + dump.string() + "' 2>/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0);
        // With no dump the text is empty. Both searches below then find nothing, start wraps round
        // to 0, and the result is an empty list, which the callers' size checks report.
        auto const dumped = Kernel::File::ReadAll(dump).value_or(Kernel::Bytes());
        std::string const dom(dumped.begin(), dumped.end());
        // The script text itself writes the id in single quotes with spaces, so this search meets
        // the finished element and not the script.
        auto const start = dom.find('>', dom.find("id=\"shown\"")) + 1;
        std::istringstream lines(dom.substr(start, dom.find("</pre>", start) - start));
        std::vector<Shown> paragraphs;
        for (std::string line; std::getline(lines, line);) {
            // A line such as "e0 c0|18" is split at the bar. With no rules before the bar, the set
            // stays empty.
            auto const bar = line.find('|');
            std::istringstream rules(line.substr(0, bar));
            auto& shown = paragraphs.emplace_back();
            for (std::string rule; rules >> rule;)
                shown.rules.insert(rule);
            shown.height = std::stod(line.substr(bar + 1));
        }
        return paragraphs;
    }

    /// The book's files laid out in a folder of that name.
    std::filesystem::path Unpack(std::string const& bookName) const
    {
        auto const unpacked = folder / (bookName + ".unpacked");
        for (auto const& entry : ListEntries(bookName)) {
            // The archive lists files in nested folders, so the parent folders are made first.
            // Keeping the layout lets a page find its style sheets by relative links.
            std::filesystem::create_directories((unpacked / entry).parent_path());
            WriteFile(unpacked / entry, ReadEntry(entry.c_str(), bookName));
        }
        return unpacked;
    }

    // Returns nothing because a fatal assertion needs a void function. Success is judged by Close,
    // and a failure does not stop the caller.
    static void WriteFile(std::filesystem::path const& path, std::string const& content)
    {
        Kernel::File file;
        file.Open(path);
        file.Write(Kernel::AsBytes(content));
        ASSERT_TRUE(file.Close()) << path;
    }

    /// A frame with one paragraph for each text.
    Counted<FrameTextNode> AddParagraphs(std::vector<std::u32string> const& paragraphs,
                                         Counted<Story::GlyphAtts const> const& atts = {})
    {
        Story::GlyphString text;
        for (auto const& paragraph : paragraphs) {
            // The address comparison recognises the first paragraph, which gets no line break
            // before it.
            text.Append(&paragraph == paragraphs.data() ? "" : "\n");
            // Appending one code point at a time lets tests insert values that UTF-8 text cannot
            // carry, such as lone surrogates.
            for (char32_t const c : paragraph)
                text.Append(Story::Glyph::ForCharacter(c));
        }
        auto const frame = AddText("");
        frame->SetText(text, atts);
        return frame;
    }

    /// A frame with a paragraph of each style, after one without.
    Counted<FrameTextNode> AddStyledParagraphs(std::vector<std::string> const& names)
    {
        // One paragraph more than there are names: the first stays without a style, so tests can
        // check that rules for styles do not reach it.
        auto const frame = AddParagraphs(std::vector<std::u32string>(names.size() + 1, U"text"));
        auto& story = frame->GetMutableStory();
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Index i + 1 skips the unstyled paragraph. The range is empty, as a style name is a
            // paragraph attribute and a position inside the paragraph is enough.
            auto const start = story.GetParagraphs()[i + 1].range.begin;
            story.FormatText({story, {start, start}},
                             *Story::MakeDelta(Story::ParagraphAtt::String::StyleName, names[i]));
        }
        return frame;
    }

    // Returns the file object, which tests compare with the document's list.
    Counted<EPub::CSSFile const> AddCss(std::string const& name, std::string const& rules = {})
    {
        auto const file = MakeCounted<EPub::CSSFile>(name, rules);
        Execute<AddCssFileCommand>(file);
        return file;
    }

    // The random number keeps test processes that run at the same time out of each other's
    // folders. The constructor's body can use the path because members are initialised before it.
    std::filesystem::path const folder =
        std::filesystem::temp_directory_path() / ("corvane-export-" + std::to_string(std::random_device()()));
};

TEST_F(BookTest, StyleSheetsComeBackToTheirPlaces)
{
    auto const a = AddCss("a");
    auto const b = AddCss("b");
    // Runs a clone, which has to carry the file as the original does. Adding a second time is
    // allowed, so the list becomes a, b, a.
    CheckLifeCycle(MakeCounted<AddCssFileCommand>(a)->Clone());
    EXPECT_EQ(document->GetCssFiles(), (EPub::CSSFiles{a, b, a}));
    EXPECT_EQ(NotificationNames(), Strings{"CSSFilesChanged"});
    CheckLifeCycle(MakeCounted<RemoveCssFileCommand>(1)->Clone());
    EXPECT_EQ(document->GetCssFiles(), (EPub::CSSFiles{a, a}));

    // With two files left, -1 and 2 lie just outside the valid indices 0 and 1. Like an add
    // command without a file, they must do nothing.
    ExpectNoEffect(MakeCounted<RemoveCssFileCommand>(-1));
    ExpectNoEffect(MakeCounted<RemoveCssFileCommand>(2));
    ExpectNoEffect(MakeCounted<AddCssFileCommand>());

    // Index -9 is brought up to 0, so Undo inserts the stored file at the front and Redo takes it
    // out again.
    auto const stored = LoadWithFields(RemoveCssFileCommand::GetTypeClassProperties(), [&](auto& out) {
        SaveObjectProperty(out, "CSSF"_tag, b);
        out.SaveType("indx"_tag, -9);
    });
    stored->Undo();
    EXPECT_EQ(document->GetCssFiles().front()->name, "b");
    stored->Redo();
    EXPECT_EQ(document->GetCssFiles().size(), 2u);
}

TEST_F(BookTest, WritesTextAndRtf)
{
    // The field's value consists of characters with a meaning in RTF, which must come out escaped
    // there and plain in the text file.
    document->GetCustomFieldSource().AddField("g", "name", "}\\");
    auto const frame = AddText("Café <b>\n{g}\u2028語\t🦉");
    // The rectangle is selected first but holds no text, so the export has to pass over it to the
    // frame.
    Select({AddRectangle(spread, "not text"), frame});
    // The last extension decides the format, and the line separator U+2028 becomes a line break.
    EXPECT_EQ(Exported("a.tar.txt"), "Caf\xC3\xA9 <b>\n}\\\n語\t🦉");
    // RTF writes UTF-16 units as signed 16-bit numbers, each followed by a question mark for old
    // readers. U+8A9E is 35486, and 35486 - 65536 gives -30050. The owl lies beyond 16 bits and
    // takes two units, -10178 and -8823.
    EXPECT_THAT(Exported("a.rtf"),
                AllOf(testing::StartsWith("{\\rtf1"), HasSubstr(R"({\fs24\cf1 Caf\u233\'3f <b>}\par)"),
                      HasSubstr(R"( \}\\\line \u-30050\'3f\tab \u-10178\'3f\u-8823\'3f})")));

    document->SetResolution(144);
    // The size goes from 24 to 36: the vertical scale of 3 triples it and the resolution of 144
    // halves it. The horizontal scale is twice the vertical one, hence the 200 percent in
    // charscalex.
    frame->SetTransform(Geometry::Transform::Scale(6, 3));
    EXPECT_THAT(Exported("a.rtf"), HasSubstr(R"(\fs36\charscalex200)"));
    // A scale of zero is treated as no scale: what remains is 24 halved by the resolution, and no
    // charscalex is written.
    frame->SetTransform(Geometry::Transform::Scale(0, 0));
    EXPECT_THAT(Exported("a.rtf"), HasSubstr(R"(\fs12\cf1)"));

    Select({AddText("")});
    EXPECT_EQ(Exported("a.txt"), "");
}

TEST_F(BookTest, FailuresGiveTheirResult)
{
    // Nothing is selected yet. The export counts as a success but writes no file, as the check for
    // an empty folder below confirms.
    EXPECT_EQ(Export("no frame.txt"), ExportResult::Success);
    Select({AddText("text")});
    // The extension is compared as it stands.
    for (char const* name : {"a.html", "a.RTF", "a.xhtml", "a.Txt", "a.EPUB", "a.", "a", "a.txt\\b", "a.htmx"}) {
        EXPECT_EQ(Export(name), ExportResult::WriteFailed) << name;
        EXPECT_EQ(problem, "the path's extension names no format: rtf, txt, epub or htm") << name;
    }
    // The name is valid here, yet a command that was saved and loaded again must not write to
    // disk.
    Execute(LoadCommand(*controller,
                        SaveCommand(*controller, ExportStoryCommand(controller->GetSelection(), folder / "a.txt"))));
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    // Neither a FIFO nor a device nor a link takes the bytes, nor holds the export up.
    std::filesystem::create_symlink("/dev/full", folder / "full");
    for (std::string const name : {"a.txt", "a.rtf", "a.htm", "a.epub"}) {
        // The web page and the book report a failed write where text and RTF report a failed open.
        // The problem text is the same for both groups.
        bool const isBook = name == "a.htm" || name == "a.epub";
        auto const failed = isBook ? ExportResult::WriteFailed : ExportResult::OpenFailed;
        EXPECT_EQ(Export("missing/" + name), failed) << name;
        EXPECT_EQ(problem, "No such file or directory") << name;
        // The link leads to another link and from there to a device. The export must stop at the
        // first link, whose text names the reason.
        std::filesystem::create_symlink("full", folder / name);
        EXPECT_EQ(Export(name), failed) << name;
        EXPECT_EQ(problem, "a symbolic link, not a regular file") << name;
        std::filesystem::remove(folder / name);
        // Opening a FIFO for writing normally waits for a reader, so an export that simply opened
        // the path would hang here.
        ASSERT_EQ(mkfifo((folder / name).c_str(), 0644), 0);
        EXPECT_EQ(Export(name), failed) << name;
        EXPECT_EQ(problem, "not a regular file") << name;
        std::filesystem::remove(folder / name);
    }
    EXPECT_EQ(Export("a.txt"), ExportResult::Success);
    // A successful export leaves no problem text behind from the failures before it.
    EXPECT_EQ(problem, "");
    EXPECT_EQ(Exported("a.txt"), "text");
}

TEST_F(BookTest, TheBookHoldsStyleSheetsCoverAndMetadata)
{
    Select({AddText("Café <b>\x01")});
    // Folders are cut from the names, for both kinds of slash. What remains, main.css and
    // MAIN.css, differs only in case and would meet on some file systems, so the second becomes
    // MAIN-2.css.
    AddCss("../../main.css", "a > b {} /* ]]> </style> */");
    AddCss("C:\\x\\MAIN.css", "em {}");
    auto const cover = MakeCounted<EPubCoverInfo>();
    cover->image.assign(SmallJpeg.begin(), SmallJpeg.end());
    CheckLifeCycle(MakeCounted<SetEPubCoverInfoCommand>(cover)->Clone());
    EXPECT_EQ(NotificationNames(), Strings{"EPubCoverInfoChanged"});
    auto const metadata = MakeCounted<EPub::AccessibilityMetadata>();
    metadata->summary = "Q&A";
    CheckLifeCycle(MakeCounted<SetDocumentAccessibilityMetadataCommand>(metadata)->Clone());
    // Setting the accessibility metadata sends no notification, unlike setting the cover.
    EXPECT_THAT(notifications, testing::IsEmpty());
    auto const options = MakeCounted<EPub::FlowingEPubOptions>();
    options->title = "<Owls>";

    // A ZIP entry starts with a 30-byte header followed by its name. The 28 characters are
    // "mimetype" and its content of 20, which lie next to each other only if this entry comes
    // first, uncompressed and without an extra field.
    EXPECT_EQ(Exported("a.epub", options).substr(30, 28), "mimetypeapplication/epub+zip");
    EXPECT_THAT(ReadEntry("EPUB/Story1.xhtml"), AllOf(HasSubstr("Café &lt;b&gt;</p>"), HasSubstr("styles/main.css")));
    EXPECT_EQ(ReadEntry("EPUB/styles/MAIN-2.css"), "em {}");
    EXPECT_EQ(ReadEntry("EPUB/images/cover.jpg"), SmallJpeg);
    EXPECT_THAT(ReadEntry("EPUB/package.opf"),
                AllOf(HasSubstr("<dc:title>&lt;Owls&gt;<"), HasSubstr("cover-image"), HasSubstr("Summary\">Q&amp;A<")));
    ExpectValidBooks({"a.epub"});

    auto const html = Exported("a.htm", MakeCounted<Renderer::FileExportOptions>());
    // The comment in the user's rules contains the end tag of a style element, which must not
    // reach the page as it stands, or the rules would end there.
    EXPECT_THAT(html, AllOf(HasSubstr("<title>text</title>"), HasSubstr("a > b {}"), Not(HasSubstr("</style> */"))));
    EXPECT_TRUE(IsWellFormed(html));
}

TEST_F(BookTest, EachPageIsMarkedWhereItsFirstFrameStarts)
{
    // The frames at 0, 200 and 300 lie on the first page and the one at 600 on the second.
    spread->SetPages({0, 0, 1000, 800}, 2);
    auto const first = AddText("one\ntwo\nthree\nfour", {0, 0, 100, 20});
    // Linking each new frame directly after the first or at the end of the chain would both put
    // the frame at 600 third. It receives "three", which gets the mark for page 2. "four" falls
    // back on page 1, which already has its mark, so it gets none.
    for (double const left : {200, 600, 300})
        AddText("", {left, 0, left + 100, 20})->LinkAfter(*first);
    Select({first});
    EXPECT_THAT(Exported("a.htm"),
                testing::ContainsRegex(
                    "\"1\"></span>one</p>\n<p>two</p>\n<p><span id=\"page2\"[^>]*></span>three</p>\n<p>four</p>"));
    Export("a.epub");
    EXPECT_THAT(ReadEntry("EPUB/nav.xhtml"), HasSubstr("Story1.xhtml#page2"));
    ExpectValidBooks({"a.epub"});

    // A frame that is no longer in the document lies on no page, so no page marks are written.
    first->RemoveFromParent();
    EXPECT_THAT(Exported("a.htm"), Not(HasSubstr("pagebreak")));
}

TEST_F(BookTest, APageThatStartsWithinAParagraphIsMarkedAtItsFirstCharacterAndNotesCountOnInTheirStory)
{
    spread->SetPages({0, 0, 1000, 800}, 2);
    auto const first = AddText("", {0, 0, 100, 20});
    AddText("", {600, 0, 700, 20})->LinkAfter(*first);
    Story::GlyphString text("one two three four five");
    for (char const* note : {"a", "b", "c"})
        text.Append(MakeCounted<Story::NoteGlyph>(note)).Append(" x");
    first->SetText(text);
    Select({first});
    // The pattern leaves open at which word the text breaks, since that depends on the font. It
    // does require a page mark inside the paragraph and before the first note.
    auto const html = Exported("a.htm");
    EXPECT_THAT(html, testing::ContainsRegex("<p><span id=\"page1\"[^>]*></span>one two [a-z ]+<span id=\"page2\""
                                             "[^>]*></span>[a-z ]+<sup>"));
    // The numbers run on from 1 to 3 through the story, whichever frame a note falls in.
    for (char const* expected : {">1</a> a</p>", ">2</a> b</p>", ">3</a> c</p>"})
        EXPECT_THAT(html, HasSubstr(expected));
}

TEST_F(BookTest, LinksNotesListsAndPinnedTextReachTheMarkup)
{
    document->GetCustomFieldSource().AddField("g", "name", "<value>");
    // The text is in de-AT while the string is set for de, so the heading "Noten" shows that a
    // regional language falls back on its base language.
    document->GetLocalisableStrings().SetString(Story::Language::Make("de"), EPub::StringKey::Notes,
                                                Story::GlyphString("Noten"));
    auto const frame = AddText("");
    auto const aside = MakeCounted<FrameTextNode>(Kernel::RectT<double>{0, 0, 100, 100});
    frame->AddChildBack(NodeChildListType::Pinned, aside);
    // The pinned frame contains a pin to the frame that it is pinned in. The export has to break
    // this circle, and the expected markup shows the field's value alone in the inner block.
    aside->SetText(Story::GlyphString(MakeCounted<Story::CustomFieldGlyph>("g")).Append(MakeCounted<PinGlyph>(frame)));

    // The reference comes before the anchor that it points to, so the link's target must be known
    // before its place in the text is reached.
    auto const anchor = MakeCounted<Story::AnchorData>("target");
    auto const reference = MakeCounted<Story::CrossReferenceGlyph>();
    reference->SetAnchorData(anchor, false);
    reference->SetDisplayedText("see");
    Story::GlyphString text(reference);
    text.Append(MakeCounted<PinGlyph>(aside)).Append(MakeCounted<Story::NoteGlyph>("first")).Append("\nlast");
    text.Append(MakeCounted<Story::AnchorGlyph>(anchor)).Append(MakeCounted<Story::NoteGlyph>("second"));
    auto const atts = MakeCounted<Story::GlyphAtts>();
    atts->language = Story::Language::Make("de-AT");
    atts->bold = true;
    auto const item = MakeCounted<Story::ParagraphAtts>();
    item->numbered = true;
    frame->SetText(text, atts, item);
    auto& story = frame->GetMutableStory();
    // Glyphs 0 to 3 are the reference, the pin, the note and the line break, so position 4 is the
    // start of "last". The plain paragraph inserted there splits the numbered list, and the second
    // part has to continue at 2.
    story.ReplaceText({story, {4, 4}}, Story::GlyphString("plain\n"), atts, Story::ParagraphAtts::GetDefault());
    Select({frame});
    Reload();

    auto const html = Exported("a.htm");
    EXPECT_TRUE(IsWellFormed(html));
    for (char const* expected : {"lang=\"de-AT\"", "font-weight:bold", "<a href=\"#anchor1\">see</a>",
                                 "last<a id=\"anchor1\">", "<div class=\"pinned\">\n<p>&lt;value&gt;</p>\n</div>",
                                 "<ol start=\"2\">", "<h2>Noten</h2>", ">2</a> second"})
        EXPECT_THAT(html, HasSubstr(expected));
    // Plain text keeps the list numbers but leaves out notes and pinned text.
    EXPECT_EQ(Exported("a.txt"), "1.\tsee\nplain\n2.\tlast");
}

TEST_F(BookTest, PinnedObjectsBecomePictures)
{
    auto const frame = AddText("");
    auto const group = MakeCounted<GroupNode>();
    frame->AddChildBack(NodeChildListType::Pinned, group);
    Raster::DynamicBuffer white(2, 1, Raster::Format::RGBA8);
    std::ranges::fill(white.GetBuffer(), std::byte{0xFF});
    Add(group, MakeCounted<RasterNode>(ToBitmap(white)));
    // The red rectangle covers the right half of the white picture, which is two pixels wide, so
    // the group renders as one white and one red pixel.
    AddRectangle(group, "", {1, 0, 2, 1})
        ->SetBrushFillDescriptor(MakeCounted<Renderer::FillDescriptor>(Renderer::Colour{1, 0, 0}));
    frame->SetText(Story::GlyphString(MakeCounted<PinGlyph>(group)));
    Select({frame});
    EXPECT_THAT(Exported("a.htm"), HasSubstr("<img src=\"data:image/png;base64,iVBORw0KGgo"));

    Export("a.epub");
    // The entry is first written to disk because ReadPng takes a path.
    Kernel::File file;
    file.Open(folder / "a.png");
    file.Write(Kernel::AsBytes(ReadEntry("EPUB/images/image1.png")));
    ASSERT_TRUE(file.Close());
    auto const picture = ImageFile::ReadPng(folder / "a.png");
    auto const pixels = picture.GetBuffer();
    // Compares the pixels as four bytes each. The explicit length of 8 is needed because the red
    // pixel contains zero bytes.
    EXPECT_EQ(std::string(reinterpret_cast<char const*>(pixels.data()), pixels.size()),
              std::string("\xFF\xFF\xFF\xFF\xFF\0\0\xFF", 8));
    ExpectValidBooks({"a.epub"});
}

// Counts overlapping matches too, since the search goes on one character after the last find.
std::size_t Count(std::string const& text, std::string const& part)
{
    std::size_t found = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++found;
    return found;
}

TEST_F(BookTest, EachUsersRuleReachesItsOwnStylesParagraphsAndNoOthers)
{
    struct Case
    {
        std::string name;
        std::string exact; ///< What a rule gives as the exact name.
        // A character other than a letter, digit, underscore or hyphen becomes a hyphen, so
        // different names can share a class.
        std::string className;
    };
    std::vector<Case> const cases = {
        {"Heading 1", "Heading 1", "Heading-1"},
        {"Heading-1", "Heading-1", "Heading-1"},
        {"Body Text", "Body Text", "Body-Text"},
        {"Heading~20~1", "Heading~20~1", "Heading-20-1"},
        {"a.b", "a.b", "a-b"},
        {"a;b", "a;b", "a-b"},
        {"a b", "a b", "a-b"},
        {"a\u00A0b", "a\u00A0b", "a-b"},
        {"a\u2028b", "a\u2028b", "a-b"},
        {"ab", "ab", "ab"},
        {"Größe", "Größe", "Größe"},
        {"Grüße", "Grüße", "Grüße"},
        {"見出し 二", "見出し 二", "見出し-二"},
        {"say \"hi\" & <bye>", "say \"hi\" & <bye>", "say--hi-----bye-"},
        {"back\\slash", "back\\slash", "back-slash"},
        {"1st", "1st", "1st"},
        {"x_y-z", "x_y-z", "x_y-z"},
        {"x]]>y", "x]]>y", "x---y"}, // which would end the page's character data
        // What a page cannot carry as it stands, each distinct.
        {"a\xFF"
         "b",
         "a\uFFFDFF;b", "a-b"},
        {"a\xEF\xBF\xBD"
         "b",
         "a\uFFFDEFBFBD;b", "a-b"},
        {"a\xED\xA0\x80"
         "b",
         "a\uFFFDEDA080;b", "a-b"},
        {"a\x01"
         "b",
         "a\uFFFD01;b", "a-b"},
        {"a\tb", "a\uFFFD09;b", "a-b"},
        {"a\u2029b", "a\uFFFDE280A9;b", "a-b"},
        {"a\xC0\xAF"
         "b",
         "a\uFFFDC0AF;b", "a-b"},
        {"a\uFDD0"
         "b",
         "a\uFFFDEFB790;b", "a-b"},
    };
    std::vector<std::string> names;
    std::ranges::transform(cases, std::back_inserter(names), &Case::name);
    Select({AddStyledParagraphs(names)});

    // As a user writes them: the exact name as a CSS string, or the class as the name reads.
    auto const quoted = [](std::string const& text) {
        // Escapes quotes and backslashes, which would otherwise end or change the CSS string.
        std::string quoted = "\"";
        for (char const c : text)
            quoted += c == '"' || c == '\\' ? std::string{'\\', c} : std::string(1, c);
        return quoted + "\"";
    };
    std::string rules;
    for (std::size_t i = 0; i < cases.size(); ++i)
        rules += "p[data-style=" + quoted(cases[i].exact) + "] { --e" + std::to_string(i) + ": 1 }\n";
    // Holds one rule per class name. try_emplace keeps the first entry, so "Heading 1" and
    // "Heading-1" share c0 while their exact names give them e0 and e1.
    std::map<std::string, std::string> classRules;
    for (auto const& [name, exact, className] : cases) {
        if (className.front() < '0' || className.front() > '9') // which a class selector cannot begin with
            classRules.try_emplace(className, "c" + std::to_string(classRules.size()));
    }
    for (auto const& [className, rule] : classRules)
        rules += "p." + className + " { --" + rule + ": 1 }\n";
    AddCss("user.css", rules);

    auto const html = Exported("a.htm");
    EXPECT_TRUE(IsWellFormed(html));
    WriteFile(folder / "a.htm", html);
    WriteFile(folder / "a.xhtml", html); // the page as an XML reader takes it
    Export("a.epub");
    ExpectValidBooks({"a.epub"});
    // The same styles are checked as HTML, as XML and inside the book, where the rules come from a
    // linked style sheet.
    for (auto const& page : {folder / "a.htm", folder / "a.xhtml", Unpack("a.epub") / "EPUB/Story1.xhtml"}) {
        auto const shown = ShowInBrowser(page);
        ASSERT_EQ(shown.size(), cases.size() + 1) << page;
        EXPECT_THAT(shown.front().rules, testing::IsEmpty()) << page;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            // Comparing the whole set proves both directions: the paragraph's own rules arrive and
            // those for other names do not. A name such as "1st" has no class rule and expects its
            // e rule alone.
            std::set<std::string> expected = {"e" + std::to_string(i)};
            if (auto const rule = classRules.find(cases[i].className); rule != classRules.end())
                expected.insert(rule->second);
            EXPECT_EQ(shown[i + 1].rules, expected) << page << ": " << cases[i].name;
        }
    }
}

TEST_F(BookTest, AParagraphThatShowsNothingKeepsItsLine)
{
    document->GetCustomFieldSource().AddField("empty", "name", "");
    // Apart from the first and the sixth, these paragraphs show nothing by themselves: they are
    // empty or hold characters that are dropped or only break a line. Three of them get a glyph
    // below.
    auto const frame = AddParagraphs({U"x", U"", U"", U"", U"\x01\xFFFE", U"x\x2028", U"\x2028", U""});
    auto& story = frame->GetMutableStory();
    // Looks the paragraph's start up again for each insertion, because an inserted glyph shifts
    // the positions after it.
    auto const insert = [&](std::size_t paragraph, Counted<Story::Glyph> const& glyph) {
        auto const at = story.GetParagraphs()[paragraph].range.begin;
        story.ReplaceText({story, {at, at}}, Story::GlyphString(glyph));
    };
    insert(2, MakeCounted<Story::IndexMarkGlyph>());
    insert(3, MakeCounted<Story::CustomFieldGlyph>("empty"));
    insert(7, MakeCounted<Story::NoteGlyph>("note"));
    Select({frame});
    // Eight paragraphs need seven line breaks, and the two line separators add one each, which
    // makes nine.
    EXPECT_EQ(Exported("a.txt"), "x\n\n\n\n\nx\n\n\n\n");

    WriteFile(folder / "a.htm", Exported("a.htm"));
    Export("a.epub");
    for (auto const& page : {folder / "a.htm", Unpack("a.epub") / "EPUB/Story1.xhtml"}) {
        auto const shown = ShowInBrowser(page);
        ASSERT_EQ(shown.size(), 9u) << page; // with the note's own
        double const line = shown[0].height;
        EXPECT_GT(line, 0) << page;
        for (std::size_t const blank : {1, 2, 3, 4})
            EXPECT_EQ(shown[blank].height, line) << page << ": paragraph " << blank;
        // The line separator opens a second line even with nothing after it, so these two
        // paragraphs are two lines high.
        for (std::size_t const twoLines : {5, 6})
            EXPECT_EQ(shown[twoLines].height, 2 * line) << page << ": paragraph " << twoLines;
        // Only a lower bound, as the raised note number may make the line taller.
        EXPECT_GE(shown[7].height, line) << page;
    }
}

/// The names of an RTF style sheet by number, with their escapes read; empty when it holds anything but names.
std::map<int, std::string> ReadStyleSheet(std::string const& rtf)
{
    auto const start = rtf.find("{\\stylesheet"), end = rtf.find("}\n", start);
    auto const group = rtf.substr(start, end - start);
    // An entry is a style number, a space, the name and a semicolon. The name may hold plain
    // characters, Unicode escapes and escaped backslashes or braces.
    std::regex const entry(R"(\{\\s(\d+) ((?:[^;\\{}]|\\u-?\d+\\'3f|\\[\\{}])*);\})");
    std::map<int, std::string> names;
    std::string rest = group.substr(std::string_view("{\\stylesheet").size());
    // Each match must begin exactly where the last one ended. Anything that is not an entry stops
    // the loop and stays in rest, which makes the function return an empty map.
    for (std::smatch match; std::regex_search(rest, match, entry, std::regex_constants::match_continuous);
         rest = match.suffix()) {
        std::u32string name;
        std::string const written = match[2];
        for (std::size_t at = 0; at < written.size(); ++at) {
            if (written.compare(at, 2, "\\u") == 0) {
                std::size_t length = 0;
                // Casting to 16 bits undoes the signed form: -3 becomes 65533, which is U+FFFD.
                name += static_cast<char16_t>(std::stoi(written.substr(at + 2), &length));
                // Skips the two characters of the escape's start, the digits and the four of the
                // fallback, less one for the loop's own step. An escape for -3 is eight characters
                // long: 2 + 2 + 4 - 1 is 7, and the loop adds the last.
                at += 2 + length + std::string_view("\\'3f").size() - 1;
            } else {
                // Steps over the backslash of an escaped character, so that the character behind
                // it is taken.
                at += written[at] == '\\';
                name += static_cast<unsigned char>(written[at]);
            }
        }
        names[std::stoi(match[1])] = Kernel::ToUtf8(name);
    }
    return rest.empty() ? names : std::map<int, std::string>();
}

// Follows the numbers in the RTF: reads the style sheet into a map, collects the style number of
// each paragraph and looks up the name behind it. Each name is first registered as a paragraph
// style of the document.
void BookTest::ExpectRtfStyleNames(std::vector<RtfStyleName> const& cases)
{
    std::vector<std::string> names;
    for (auto const& [name, written] : cases) {
        names.push_back(name);
        Execute(TextStyleCommand::MakeSetStyle(name, MakeCounted<Story::Style>(name, Story::Style::Type::Paragraph)));
    }
    Select({AddStyledParagraphs(names)});
    auto const rtf = Exported("a.rtf");
    auto const sheet = ReadStyleSheet(rtf);
    // The extra entry is the sheet's own style number 0, Normal, which the unstyled first
    // paragraph uses.
    ASSERT_EQ(sheet.size(), cases.size() + 1) << rtf;
    EXPECT_EQ(sheet.at(0), "Normal");

    std::regex const paragraph(R"(\\pard\\plain(?:\\s(\d+))? )");
    std::vector<int> numbers;
    // A paragraph without a style number counts as 0.
    for (auto match = std::sregex_iterator(rtf.begin(), rtf.end(), paragraph); match != std::sregex_iterator(); ++match)
        numbers.push_back((*match)[1].matched ? std::stoi((*match)[1]) : 0);
    ASSERT_EQ(numbers.size(), cases.size() + 1);
    EXPECT_EQ(numbers.front(), 0);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(sheet.at(numbers[i + 1]), cases[i].written) << cases[i].name;
}

// Control characters, noncharacters and semicolons are dropped, and tabs and separators become
// spaces. "a;b" thus turns into "ab", and since "ab", "ab 2" and "ab 3" are taken, it gets "ab 4".
// A name of which nothing remains becomes a bare number, counted from 2.
TEST_F(BookTest, RtfStyleNamesHoldOnlyTheirCharactersAndStayDistinct)
{
    // Names that the style sheet holds as they are keep them; the others take a number where they would meet.
    ExpectRtfStyleNames({
        {"ab", "ab"},
        {"a b", "a b"},
        {"ab 2", "ab 2"},
        {"{a}\\", "{a}\\"},
        {"a\uFFFD"
         "b",
         "a\uFFFD"
         "b"},
        {"\x01", "2"},
        {";", "3"},
        {"a\x01"
         "b",
         "ab 3"},
        {"a\tb", "a b 2"},
        {"a;b", "ab 4"},
        {"a\u2028b", "a b 3"},
        {"a\u2029b", "a b 4"},
        {"a\uFDD0"
         "b",
         "ab 5"},
        {"a\xFF"
         "b",
         "a\uFFFD"
         "b 2"},
    });
}

// "Normal" meets the sheet's own default style, and "Normal 2" is kept for the style of that name
// although it comes last in the list, so the first free number is 3. Names that need no change are
// thus settled before numbers are given out.
TEST_F(BookTest, RtfStyleNamesThatReadersWouldMergeTakeNumbers)
{
    // Readers take the first style for their default one, and drop the white space at a name's ends.
    ExpectRtfStyleNames({
        {"Normal", "Normal 3"},
        {"Normal ", "Normal 4"},
        {"ab", "ab"},
        {" ab", "ab 2"},
        {"ab\t", "ab 3"},
        {" ", "2"},
        {"\u3000x ", "x"},
        {"Normal 2", "Normal 2"},
    });
}

TEST_F(BookTest, TextsThatCleaningEmptiesTakeTheFallbacksOfEmptyOnes)
{
    auto const frame = AddText("text");
    // With nothing left of the description, the contents page names the text after the book's
    // file, "a book".
    frame->SetUserDescription("\x01\u2028 ");
    Select({frame});
    auto const cover = MakeCounted<EPubCoverInfo>();
    cover->image.assign(SmallJpeg.begin(), SmallJpeg.end());
    cover->description = "\x02 \uFFFE";
    Execute<SetEPubCoverInfoCommand>(cover);
    auto const metadata = MakeCounted<EPub::AccessibilityMetadata>();
    metadata->summary = "\x01 ";
    // The first mode is empty once cleaned and is left out. The second is trimmed to "textual".
    metadata->accessModes = {"\x01", " textual\x01 "};
    Execute<SetDocumentAccessibilityMetadataCommand>(metadata);
    document->GetLocalisableStrings().SetString(nullptr, EPub::StringKey::Contents, Story::GlyphString("\x01"));
    auto const options = MakeCounted<EPub::FlowingEPubOptions>();
    options->title = "\x01 ";
    options->author = " \x7F";

    Export("a book.epub", options);
    // The long pattern runs from the end of the modification date to the end of the metadata, so
    // it also proves that exactly one access mode follows and nothing else.
    EXPECT_THAT(ReadEntry("EPUB/package.opf", "a book.epub"),
                AllOf(HasSubstr("<dc:title>a book</dc:title>"), Not(HasSubstr("dc:creator")),
                      Not(HasSubstr("accessibilitySummary")), HasSubstr("<meta property=\"dcterms:modified\">"),
                      HasSubstr("Z</meta>\n<meta property=\"schema:accessMode\">textual</meta>\n</metadata>")));
    EXPECT_THAT(ReadEntry("EPUB/nav.xhtml", "a book.epub"),
                AllOf(HasSubstr("<h1>Contents</h1>"), HasSubstr("Story1.xhtml\">a book</a>")));
    EXPECT_THAT(ReadEntry("EPUB/cover.xhtml", "a book.epub"), HasSubstr("alt=\"Cover\""));
    ExpectValidBooks({"a book.epub"});

    auto const html = Exported("a.htm", options);
    EXPECT_THAT(html, AllOf(HasSubstr("<title>a</title>"), Not(HasSubstr("author"))));
}

TEST_F(BookTest, EveryFormatWritesAReplacementForWhatIsNotACharacter)
{
    // Two lone surrogates, a value past the end of Unicode and a surrogate pair stored as two code
    // points. The pair is not joined, so it gives two replacements. The literals are split because
    // a following b or c would be read as part of the hexadecimal escape.
    Select({AddParagraphs({U"a\xD800"
                           U"b\xDFFF"
                           U"c" +
                           std::u32string(1, 0x110000) +
                           U"d\xD83D\xDE00"
                           U"e"})});
    std::string const replaced = "a\uFFFDb\uFFFDc\uFFFDd\uFFFD\uFFFDe";
    // U+FFFD is 65533, written in RTF as 65533 - 65536, which is -3.
    EXPECT_THAT(Exported("a.rtf"), HasSubstr(R"( a\u-3\'3fb\u-3\'3fc\u-3\'3fd\u-3\'3f\u-3\'3fe})"));
    EXPECT_EQ(Exported("a.txt"), replaced);
    EXPECT_THAT(Exported("a.htm"), HasSubstr("></span>" + replaced + "</p>"));
}

TEST_F(BookTest, EachControlCharacterHasOneRuleInEveryFormat)
{
    struct Case
    {
        char32_t character;
        // True where the character becomes a line break, false where it is dropped.
        bool separates;
    };
    Case const cases[] = {{U'\r', true},   {U'\v', true},   {U'\f', true},    {0x85, true},     {0x2028, true},
                          {0x2029, true},  {0x01, false},   {0x1F, false},    {0x7F, false},    {0x9F, false},
                          {0xFFFE, false}, {0xFDD0, false}, {0x1FFFF, false}, {0x10FFFE, false}};
    std::vector<std::u32string> paragraphs;
    for (auto const& [character, separates] : cases)
        paragraphs.push_back(U"left" + std::u32string(1, character) + U"right");
    // The tab is the control character that stays as it is.
    paragraphs.push_back(U"left\tright");
    // The first paragraph carries the page mark. This extra one takes it, so the paragraphs under
    // test start with a bare p tag and can be counted by exact markup.
    paragraphs.insert(paragraphs.begin(), U"first");
    Select({AddParagraphs(paragraphs)});

    auto const text = Exported("a.txt");
    auto const rtf = Exported("a.rtf");
    auto const html = Exported("a.htm");
    Export("a.epub");
    auto const page = ReadEntry("EPUB/Story1.xhtml");
    // Six of the fourteen characters separate lines, so the other eight must leave "leftright".
    std::size_t const separated = std::ranges::count_if(cases, &Case::separates);
    auto const count = Count;
    EXPECT_EQ(count(text, "left\nright"), separated);
    EXPECT_EQ(count(text, "leftright"), std::size(cases) - separated);
    EXPECT_EQ(count(rtf, "left\\line right"), separated);
    EXPECT_EQ(count(rtf, " leftright}"), std::size(cases) - separated);
    for (auto const* markup : {&html, &page}) {
        EXPECT_EQ(count(*markup, "<p>left<br/>right</p>"), separated);
        EXPECT_EQ(count(*markup, "<p>leftright</p>"), std::size(cases) - separated);
        EXPECT_EQ(count(*markup, "<p>left\tright</p>"), 1u);
    }
    EXPECT_EQ(count(text, "left\tright"), 1u);
    EXPECT_EQ(count(rtf, "left\\tab right"), 1u);
    EXPECT_TRUE(IsWellFormed(html));
    ExpectValidBooks({"a.epub"});
}

TEST_F(BookTest, RightToLeftParagraphsAndBooksAreMarked)
{
    // The first character with a strong direction decides. Brackets and digits have none, so
    // "2024" before a Hebrew word still gives right to left. The isolated Hebrew word in the fifth
    // text is passed over, and "and more" decides.
    auto const frame = AddParagraphs(
        {U"שלום, עולם!", U"(مرحبا) 2024.", U"Hello, world!", U"2024 שלום", U"\u2067שלום\u2069 and more", U""});
    auto& story = frame->GetMutableStory();
    // Position 4 is just after the four letters of the first word. The note's paragraph takes its
    // direction from its own text.
    story.ReplaceText({story, {4, 4}}, Story::GlyphString(MakeCounted<Story::NoteGlyph>("הערה")));
    Select({frame});

    auto const html = Exported("a.htm");
    for (char const* expected :
         {"<p dir=\"rtl\"><span id=\"page1\"", "></span>שלום<sup>", "<p dir=\"rtl\">(مرحبا) 2024.</p>",
          "<p>Hello, world!</p>", "<p dir=\"rtl\">2024 שלום</p>", "<p>\u2067שלום\u2069 and more</p>", "<p><br/></p>",
          "<p dir=\"rtl\"><a href=\"#ref1\">1</a> הערה</p>"})
        EXPECT_THAT(html, HasSubstr(expected));
    auto const rtf = Exported("a.rtf");
    EXPECT_THAT(rtf, AllOf(HasSubstr("\\pard\\plain\\rtlpar {\\fs24\\cf1 (\\u1605"),
                           HasSubstr("\\pard\\plain {\\fs24\\cf1 Hello"),
                           HasSubstr("\\footnote\\pard\\plain\\rtlpar{\\super\\chftn} \\u1492")));
    // Three body paragraphs and the note.
    EXPECT_EQ(Count(rtf, "\\rtlpar"), 4u);
    Export("a.epub");
    EXPECT_THAT(ReadEntry("EPUB/Story1.xhtml"), HasSubstr("<p dir=\"rtl\">(مرحبا) 2024.</p>"));
    // The paragraphs' directions do not turn the book round. Its page direction follows the
    // language, as the books below show.
    EXPECT_THAT(ReadEntry("EPUB/package.opf"), HasSubstr("<spine>"));

    std::vector<std::string> books = {"a.epub"};
    // The text is the same for all six, so the language makes the difference. For Azerbaijani, the
    // script in the tag decides.
    for (char const* language : {"he", "ar-EG", "fa_IR", "az-Arab", "en", "az-Latn"}) {
        auto const atts = MakeCounted<Story::GlyphAtts>();
        atts->language = Story::Language::Make(language);
        Select({AddParagraphs({U"שלום"}, atts)});
        books.push_back(std::string(language) + ".epub");
        Export(books.back());
        bool const isRightToLeft = !books.back().starts_with("en") && !books.back().starts_with("az-Latn");
        EXPECT_EQ(Count(ReadEntry("EPUB/package.opf", books.back()), "<spine page-progression-direction=\"rtl\">"),
                  isRightToLeft ? 1u : 0u)
            << language;
    }
    ExpectValidBooks(books);
}

TEST_F(BookTest, PagesLetLongWordsBreakAndReadersKnowNotesAsNotes)
{
    // A word of 150 letters without a place to break, which would run off a narrow page unless the
    // style sheet allows breaks inside words.
    auto const frame = AddText(std::string(150, 'w'));
    frame->GetMutableStory().ReplaceText({frame->GetStory(), {3, 3}},
                                         Story::GlyphString(MakeCounted<Story::NoteGlyph>("A note.")));
    Select({frame});
    auto const html = Exported("a.htm");
    Export("a.epub");
    for (auto const& page : {html, ReadEntry("EPUB/Story1.xhtml")}) {
        EXPECT_THAT(
            page,
            AllOf(
                HasSubstr("p { white-space: pre-wrap; overflow-wrap: break-word }"),
                HasSubstr(R"(<sup><a id="ref1" href="#note1" epub:type="noteref" role="doc-noteref">1</a></sup>)"),
                HasSubstr(
                    R"(<aside id="note1" epub:type="footnote" role="doc-footnote"><p><a href="#ref1">1</a> A note.</p></aside>)")));
    }
    ExpectValidBooks({"a.epub"});
}

TEST_F(BookTest, ACoverThatOnlyBeginsLikeAPictureIsLeftOutWithATrace)
{
    Select({AddText("text")});
    Raster::DynamicBuffer grey(1, 1, Raster::Format::RGBA8);
    std::ranges::fill(grey.GetBuffer(), std::byte{0x80});
    ImageFile::WritePng(folder / "cover.png", grey);
    auto const pngBytes = Kernel::File::ReadAll(folder / "cover.png").value();
    std::string const png(pngBytes.begin(), pngBytes.end());
    std::string noise(64, '\0');
    // The fixed seed gives the same noise in each run.
    std::ranges::generate(noise, std::minstd_rand(7));

    struct Case
    {
        char const* book;
        std::string cover;
        char const* path; ///< Where the cover lies in the book, if it is one.
    };
    // The broken pictures are cut or changed at fixed offsets, so SmallJpeg and SmallGif must keep
    // their layout. A PNG's signature and header chunk take 33 bytes, so the cut picture ends
    // before any image data, and byte 29 is the first of that chunk's checksum.
    std::vector<Case> const cases = {
        {"png.epub", png, "EPUB/images/cover.png"},
        {"jpeg.epub", SmallJpeg, "EPUB/images/cover.jpg"},
        {"gif.epub", SmallGif, "EPUB/images/cover.gif"},
        {"svg.epub", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + SmallSvg, "EPUB/images/cover.svg"},
        {"png garbage.epub", "\x89PNG garbage", nullptr},
        {"png cut.epub", png.substr(0, 33), nullptr},
        {"png checksum.epub", png.substr(0, 29) + "\x01" + png.substr(30), nullptr},
        {"jpeg cut.epub", SmallJpeg.substr(0, 90), nullptr},
        {"jpeg 12-bit.epub", SmallJpeg.substr(0, 75) + "\x0C" + SmallJpeg.substr(76), nullptr},
        {"gif header.epub", "GIF89a", nullptr},
        {"gif empty.epub", SmallGif.substr(0, 24) + std::string(2, '\0') + SmallGif.substr(26), nullptr},
        {"svg in text.epub", "a picture: <svg", nullptr},
        {"svg not svg.epub", "<html><svg/></html>", nullptr},
        {"svg latin.epub", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + SmallSvg, nullptr},
        {"webp.epub",
         std::string("RIFF\x1a\0\0\0WEBPVP8L\x0d\0\0\0\x2f\0\0\0\x10\x07\x10\x11\x11\x88\x88\xfe\x07\0", 34), nullptr},
        {"three bytes.epub", "\x01\x02\x03", nullptr},
        {"noise.epub", noise, nullptr},
        {"text.epub", "A line of text, not a picture.\n", nullptr},
    };
    std::vector<std::string> traces;
    // Collects the trace texts while it lives. It refers to the list above, which must therefore
    // be declared first.
    Kernel::TraceSession const trace([&](std::string_view text) { traces.emplace_back(text); });
    std::vector<std::string> books;
    for (auto const& [book, content, path] : cases) {
        auto const cover = MakeCounted<EPubCoverInfo>();
        cover->image.assign(content.begin(), content.end());
        Execute<SetEPubCoverInfoCommand>(cover);
        EXPECT_EQ(Export(book), ExportResult::Success) << book;
        books.push_back(book);
        auto const entries = ListEntries(book);
        if (path) {
            // An accepted cover goes into the book unchanged, byte for byte.
            EXPECT_EQ(ReadEntry(path, book), content) << book;
            EXPECT_THAT(ReadEntry("EPUB/package.opf", book), HasSubstr("cover-image")) << book;
        } else {
            // Searches all names, so a cover page without its picture would be noticed too.
            EXPECT_FALSE(std::ranges::any_of(entries, [](auto const& entry) {
                return entry.find("cover") != std::string::npos;
            })) << book;
            EXPECT_THAT(ReadEntry("EPUB/package.opf", book), Not(HasSubstr("cover-image"))) << book;
            // Fatal, because the next check reads the last trace, which an empty list does not
            // have.
            ASSERT_FALSE(traces.empty()) << book;
            EXPECT_THAT(traces.back(), HasSubstr("no cover"));
            traces.clear();
        }
        EXPECT_THAT(ReadEntry("EPUB/Story1.xhtml", book), HasSubstr("></span>text</p>")) << book;
    }
    EXPECT_THAT(traces, testing::IsEmpty());
    ExpectValidBooks(books);
}

TEST_F(BookTest, MalformedLanguagesBecomeUndetermined)
{
    std::vector<std::string> const languages = {"@@", "__", "\xFF\xFE", std::string(1000, 'a'), "en-", "x", "de-x"};
    std::vector<std::string> books;
    for (auto const& language : languages) {
        auto const atts = MakeCounted<Story::GlyphAtts>();
        atts->language = Story::Language::Make(language);
        auto const frame = AddParagraphs({U"book"}, atts);
        auto const span = MakeCounted<Story::GlyphAtts>();
        // A well-formed language beside the malformed one: its underscore becomes a hyphen, and it
        // must survive as de-AT.
        span->language = Story::Language::Make("de_AT");
        auto& story = frame->GetMutableStory();
        story.ReplaceText({story, {4, 4}}, Story::GlyphString(" Wort"), span);
        Select({frame});
        // Numbered, since some of the language strings would not do as file names.
        books.push_back("book " + std::to_string(books.size()) + ".epub");
        Export(books.back());
        EXPECT_THAT(ReadEntry("EPUB/package.opf", books.back()), HasSubstr("<dc:language>und</dc:language>"));
        EXPECT_THAT(
            ReadEntry("EPUB/Story1.xhtml", books.back()),
            AllOf(
                HasSubstr(
                    R"(<html xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops" lang="und" xml:lang="und">)"),
                HasSubstr(R"(<span lang="de-AT" xml:lang="de-AT"> Wort</span>)")));

        // As the language of a passage in a book of another.
        auto const book = MakeCounted<Story::GlyphAtts>();
        book->language = Story::Language::Make("de");
        auto const passage = MakeCounted<Story::GlyphAtts>();
        passage->language = Story::Language::Make(language);
        frame->SetText(Story::GlyphString("Buch"), book);
        frame->GetMutableStory().ReplaceText({frame->GetStory(), {4, 4}}, Story::GlyphString(" word"), passage);
        EXPECT_THAT(Exported("a.htm"), AllOf(HasSubstr("lang=\"de\" xml:lang=\"de\""),
                                             HasSubstr(R"(<span lang="und" xml:lang="und"> word</span>)")));
    }
    // The last frame is still selected, with its passage of undetermined language in a German
    // book, so this export checks for the book what the loop checked for the page.
    books.push_back("a.epub");
    Export(books.back());
    EXPECT_THAT(ReadEntry("EPUB/Story1.xhtml"), HasSubstr(R"(<span lang="und" xml:lang="und"> word</span>)"));
    ExpectValidBooks(books);
}

TEST_F(BookTest, TheBookCleansAUsersStyleSheetAsThePageDoes)
{
    Select({AddText("text")});
    // The charset rule is removed because the output is UTF-8. The byte E9 is not valid there and
    // becomes U+FFFD. A carriage return and a form feed are each a line break in CSS, hence two
    // newlines, and the control character at the end is dropped.
    AddCss("latin.css", "@charset \"ISO-8859-1\";\np::after { content: \"\xE9\" }\r\fp { color: red }\x01");
    // The byte order mark and the charset rule after it are removed, while the space behind the
    // rule stays.
    AddCss("marked.css", "\xEF\xBB\xBF@charset \"UTF-8\"; p { color: navy }");
    auto const html = Exported("a.htm");
    EXPECT_THAT(html,
                AllOf(Not(HasSubstr("@charset")), HasSubstr("p::after { content: \"\uFFFD\" }\n\np { color: red }"),
                      HasSubstr(" p { color: navy }")));
    Export("a.epub");
    EXPECT_EQ(ReadEntry("EPUB/styles/latin.css"), "\np::after { content: \"\uFFFD\" }\n\np { color: red }");
    EXPECT_EQ(ReadEntry("EPUB/styles/marked.css"), " p { color: navy }");
    ExpectValidBooks({"a.epub"});
}

} // namespace
