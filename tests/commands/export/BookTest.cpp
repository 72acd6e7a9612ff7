#include "commands/export/AddCssFileCommand.h"
#include "commands/export/ExportStoryCommand.h"
#include "commands/export/RemoveCssFileCommand.h"
#include "commands/export/SetDocumentAccessibilityMetadataCommand.h"
#include "commands/export/SetEPubCoverInfoCommand.h"
#include "imagefile/ImageFile.h"
#include "platform/document/PinGlyph.h"
#include "platform/document/RasterNode.h"
#include "platform/epub/HtmlExporter.h"
#include "platform/raster/Transfer.h"
#include "platform/story/NoteGlyph.h"
#include "tests/support/TextTest.h"

#include <zip.h>

#include <filesystem>
#include <random>

namespace {

using namespace Commands;
using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

class BookTest : public TextTest
{
protected:
    BookTest() { std::filesystem::create_directories(folder); }
    ~BookTest() override { std::filesystem::remove_all(folder); }

    ExportResult Export(std::string const& name, Counted<Renderer::FileExportOptions const> const& options = {})
    {
        auto const before = Snapshot();
        auto const command = MakeCounted<ExportStoryCommand>(controller->GetSelection(), folder / name, options);
        EXPECT_EQ(Execute(command), Outcome::NotStacked);
        EXPECT_TRUE(Snapshot() == before);
        return command->GetExportResult();
    }

    std::string Exported(std::string const& name, Counted<Renderer::FileExportOptions const> const& options = {})
    {
        EXPECT_EQ(Export(name, options), ExportResult::Success);
        auto const bytes = Kernel::File::ReadAll(folder / name).value();
        return {bytes.begin(), bytes.end()};
    }

    std::string ReadEntry(char const* path) const
    {
        std::unique_ptr<zip_t, decltype(&zip_discard)> const book(
            zip_open((folder / "a.epub").c_str(), ZIP_RDONLY, nullptr), zip_discard);
        zip_stat_t status;
        if (!book || zip_stat(book.get(), path, 0, &status) != 0)
            return "(absent)";
        std::string content(status.size, '\0');
        std::unique_ptr<zip_file_t, decltype(&zip_fclose)> const file(zip_fopen(book.get(), path, 0), zip_fclose);
        zip_fread(file.get(), content.data(), content.size());
        return content;
    }

    bool IsWellFormed(std::string const& xml) const
    {
        Kernel::File file;
        file.Open(folder / "check.xml");
        file.Write(Kernel::AsBytes(xml));
        return file.Close() && std::system(("xmllint --noout '" + (folder / "check.xml").string() + "'").c_str()) == 0;
    }

    Counted<EPub::CSSFile const> AddCss(std::string const& name, std::string const& rules = {})
    {
        auto const file = MakeCounted<EPub::CSSFile>(name, rules);
        Execute<AddCssFileCommand>(file);
        return file;
    }

    std::filesystem::path const folder =
        std::filesystem::temp_directory_path() / ("corvane-export-" + std::to_string(std::random_device()()));
};

TEST_F(BookTest, StyleSheetsComeBackToTheirPlaces)
{
    auto const a = AddCss("a");
    auto const b = AddCss("b");
    CheckLifeCycle(MakeCounted<AddCssFileCommand>(a)->Clone());
    EXPECT_EQ(document->GetCssFiles(), (EPub::CSSFiles{a, b, a}));
    EXPECT_EQ(NotificationNames(), Strings{"CSSFilesChanged"});
    CheckLifeCycle(MakeCounted<RemoveCssFileCommand>(1)->Clone());
    EXPECT_EQ(document->GetCssFiles(), (EPub::CSSFiles{a, a}));

    ExpectNoEffect(MakeCounted<RemoveCssFileCommand>(-1));
    ExpectNoEffect(MakeCounted<RemoveCssFileCommand>(2));
    ExpectNoEffect(MakeCounted<AddCssFileCommand>());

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
    document->GetCustomFieldSource().AddField("g", "name", "}\\");
    auto const frame = AddText("Café <b>\n{g}\u2028語\t🦉");
    Select({AddRectangle(spread, "not text"), frame});
    EXPECT_EQ(Exported("a.tar.txt"), "Caf\xC3\xA9 <b>\n}\\\n語\t🦉");
    EXPECT_THAT(Exported("a.rtf"),
                AllOf(testing::StartsWith("{\\rtf1"), HasSubstr(R"({\fs24\cf1 Caf\u233\'3f <b>}\par)"),
                      HasSubstr(R"( \}\\\line \u-30050\'3f\tab \u-10178\'3f\u-8823\'3f})")));

    document->SetResolution(144);
    frame->SetTransform(Geometry::Transform::Scale(6, 3));
    EXPECT_THAT(Exported("a.rtf"), HasSubstr(R"(\fs36\charscalex200)"));
    frame->SetTransform(Geometry::Transform::Scale(0, 0));
    EXPECT_THAT(Exported("a.rtf"), HasSubstr(R"(\fs12\cf1)"));

    Select({AddText("")});
    EXPECT_EQ(Exported("a.txt"), "");
}

TEST_F(BookTest, FailuresGiveTheirResult)
{
    EXPECT_EQ(Export("no frame.txt"), ExportResult::Success);
    Select({AddText("text")});
    for (char const* name : {"a.html", "a.RTF", "a.", "a", "a.txt\\b"})
        EXPECT_EQ(Export(name), ExportResult::WriteFailed) << name;
    Execute(LoadCommand(*controller,
                        SaveCommand(*controller, ExportStoryCommand(controller->GetSelection(), folder / "a.txt"))));
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    for (std::string const name : {"a.txt", "a.rtf", "a.htm", "a.epub"}) {
        bool const isBook = name == "a.htm" || name == "a.epub";
        EXPECT_EQ(Export("missing/" + name), isBook ? ExportResult::WriteFailed : ExportResult::OpenFailed) << name;
        std::filesystem::create_symlink("/dev/full", folder / name);
        EXPECT_EQ(Export(name), ExportResult::WriteFailed) << name;
    }

    auto const cover = MakeCounted<EPubCoverInfo>();
    cover->image = {1, 2, 3};
    Execute<SetEPubCoverInfoCommand>(cover);
    EXPECT_EQ(Export("bad cover.epub"), ExportResult::WriteFailed);
}

TEST_F(BookTest, TheBookHoldsStyleSheetsCoverAndMetadata)
{
    Select({AddText("Café <b>\x01")});
    AddCss("../../main.css", "a > b {} /* ]]> </style> */");
    AddCss("C:\\x\\MAIN.css", "second");
    auto const cover = MakeCounted<EPubCoverInfo>();
    cover->image = {0xFF, 0xD8, 0xFF};
    CheckLifeCycle(MakeCounted<SetEPubCoverInfoCommand>(cover)->Clone());
    EXPECT_EQ(NotificationNames(), Strings{"EPubCoverInfoChanged"});
    auto const metadata = MakeCounted<EPub::AccessibilityMetadata>();
    metadata->summary = "Q&A";
    CheckLifeCycle(MakeCounted<SetDocumentAccessibilityMetadataCommand>(metadata)->Clone());
    EXPECT_THAT(notifications, testing::IsEmpty());
    auto const options = MakeCounted<EPub::FlowingEPubOptions>();
    options->title = "<Owls>";

    EXPECT_EQ(Exported("a.epub", options).substr(30, 28), "mimetypeapplication/epub+zip");
    EXPECT_THAT(ReadEntry("EPUB/Story1.xhtml"), AllOf(HasSubstr("Café &lt;b&gt;</p>"), HasSubstr("styles/main.css")));
    EXPECT_EQ(ReadEntry("EPUB/styles/MAIN-2.css"), "second");
    EXPECT_EQ(ReadEntry("EPUB/images/cover.jpg"), "\xFF\xD8\xFF");
    EXPECT_THAT(ReadEntry("EPUB/package.opf"),
                AllOf(HasSubstr("<dc:title>&lt;Owls&gt;<"), HasSubstr("cover-image"), HasSubstr("Summary\">Q&amp;A<")));
    for (char const* path :
         {"META-INF/container.xml", "EPUB/package.opf", "EPUB/nav.xhtml", "EPUB/cover.xhtml", "EPUB/Story1.xhtml"})
        EXPECT_TRUE(IsWellFormed(ReadEntry(path))) << path;

    auto const html = Exported("a.htm", MakeCounted<Renderer::FileExportOptions>());
    EXPECT_THAT(html, AllOf(HasSubstr("<title>text</title>"), HasSubstr("a > b {}"), Not(HasSubstr("</style> */"))));
    EXPECT_TRUE(IsWellFormed(html));
}

TEST_F(BookTest, EachPageIsMarkedWhereItsFirstFrameStarts)
{
    spread->SetPages({0, 0, 1000, 800}, 2);
    auto const first = AddText("one\ntwo\nthree\nfour", {0, 0, 100, 20});
    for (double const left : {200, 600, 300})
        AddText("", {left, 0, left + 100, 20})->LinkAfter(*first);
    Select({first});
    EXPECT_THAT(Exported("a.htm"),
                testing::ContainsRegex(
                    "\"1\"></span>one</p>\n<p>two</p>\n<p><span id=\"page2\"[^>]*></span>three</p>\n<p>four</p>"));
    Export("a.epub");
    EXPECT_THAT(ReadEntry("EPUB/nav.xhtml"), HasSubstr("Story1.xhtml#page2"));

    first->RemoveFromParent();
    EXPECT_THAT(Exported("a.htm"), Not(HasSubstr("pagebreak")));
}

TEST_F(BookTest, LinksNotesListsAndPinnedTextReachTheMarkup)
{
    document->GetCustomFieldSource().AddField("g", "name", "<value>");
    document->GetLocalisableStrings().SetString(Story::Language::Make("de"), EPub::StringKey::Notes,
                                                Story::GlyphString("Noten"));
    auto const frame = AddText("");
    auto const aside = MakeCounted<FrameTextNode>(Kernel::RectT<double>{0, 0, 100, 100});
    frame->AddChildBack(NodeChildListType::Pinned, aside);
    aside->SetText(Story::GlyphString(MakeCounted<Story::CustomFieldGlyph>("g")).Append(MakeCounted<PinGlyph>(frame)));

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
    story.ReplaceText({story, {4, 4}}, Story::GlyphString("plain\n"), atts, Story::ParagraphAtts::GetDefault());
    Select({frame});
    Reload();

    auto const html = Exported("a.htm");
    EXPECT_TRUE(IsWellFormed(html));
    for (char const* expected : {"lang=\"de-AT\"", "font-weight:bold", "<a href=\"#anchor1\">see</a>",
                                 "last<a id=\"anchor1\">", "<div class=\"pinned\">\n<p>&lt;value&gt;</p>\n</div>",
                                 "<ol start=\"2\">", "<h2>Noten</h2>", ">2</a> second"})
        EXPECT_THAT(html, HasSubstr(expected));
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
    AddRectangle(group, "", {1, 0, 2, 1})
        ->SetBrushFillDescriptor(MakeCounted<Renderer::FillDescriptor>(Renderer::Colour{1, 0, 0}));
    frame->SetText(Story::GlyphString(MakeCounted<PinGlyph>(group)));
    Select({frame});
    EXPECT_THAT(Exported("a.htm"), HasSubstr("<img src=\"data:image/png;base64,iVBORw0KGgo"));

    Export("a.epub");
    Kernel::File file;
    file.Open(folder / "a.png");
    file.Write(Kernel::AsBytes(ReadEntry("EPUB/images/image1.png")));
    ASSERT_TRUE(file.Close());
    auto const picture = ImageFile::ReadPng(folder / "a.png");
    auto const pixels = picture.GetBuffer();
    EXPECT_EQ(std::string(reinterpret_cast<char const*>(pixels.data()), pixels.size()),
              std::string("\xFF\xFF\xFF\xFF\xFF\0\0\xFF", 8));
}

} // namespace
