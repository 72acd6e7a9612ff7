/*
 * Runs the image and vector generation commands against a backend whose answers each test sets
 * beforehand. A test fills backend->answers, executes a command built by the fixture, and then
 * inspects the request the backend recorded, the posted notifications, the node on the spread and
 * the entries filed in the generations collection. An answer holds the images, then a result code
 * with its message, then the rewritten prompt, and a single answer can serve several requests.
 */
#include "inference/GenerateImageNodeCommand.h"
#include "inference/GenerateVectorNodeCommand.h"
#include "platform/document/CommonPropertyCollections.h"
#include "platform/document/GeneratedImageNode.h"
#include "platform/stock/CompoundCommand.h"
#include "tests/inference/InferenceTest.h"

using Testing::PixelAt;

namespace {

using Box = Kernel::RectT<double>;

constexpr auto Aspect = Service::TextToImageAspect::Landscape;
constexpr auto Guidance = Service::TextToImageGuidanceMode::Style;
constexpr Service::GenerationStyle Style{3};

/// Half red and half blue.
Testing::Bitmap Flag(int width, int height)
{
    return MakeBitmap(Format::RGBA8, width, height, [=](int x, int) {
        // Flag(200, 100) is red for x from 0 to 99 and blue from 100 to 199. The division rounds
        // down, so a width of 1 would be all blue.
        return x < width / 2 ? Pixel{255, 0, 0, 255} : Pixel{0, 0, 255, 255};
    });
}

class GenerateTest : public InferenceTest
{
protected:
    // The boxes expected below follow from this page of 100 by 80 with its centre at 50, 40,
    // unless a test sets other pages.
    GenerateTest() { spread->SetPages({0, 0, 100, 80}, 1); }

    // Asks for 4 images, while the answers in these tests hold fewer: the two counts are reported
    // separately.
    Counted<DocumentCommand> ImageCommand(bool enhance = false) const
    {
        return MakeCounted<Commands::GenerateImageNodeCommand>(Source, Service::TextToImageModel{"large"}, Aspect,
                                                               sketch, Guidance, "cat", "no dogs", 4, enhance, Style);
    }
    Counted<DocumentCommand> VectorCommand(bool enhance = false) const
    {
        return MakeCounted<Commands::GenerateVectorNodeCommand>(Source, Aspect, sketch, Guidance, "cat", "no dogs",
                                                                enhance);
    }

    // The cast to a reference throws if the last child is of another type, so a wrong node fails
    // the test here.
    GeneratedImageNode const& AddedImage() const { return dynamic_cast<GeneratedImageNode&>(*spread->GetLastChild()); }

    static std::vector<GenerationsProperty> Filed()
    {
        using namespace CommonPropertyCollections;
        auto const session = MakeMutableSession(tagCollectionGenerationsUID);
        std::vector<GenerationsProperty> filed;
        // The leaves are copied because the session ends with this function.
        for (auto const& leaf : session->GetPropertyCollection().GetLeaves())
            filed.push_back(dynamic_cast<GenerationsProperty const&>(*leaf));
        return filed;
    }

    std::shared_ptr<Raster::DynamicBuffer> sketch = std::make_shared<Raster::DynamicBuffer>(2, 2, Format::RGBA8);
};

TEST_F(GenerateTest, OneNodeHoldsAllImagesInTheDocumentsFormat)
{
    controller->SetFormat(Format::RGBA16);
    backend->answers = {{{Flag(200, 100), Flag(2, 1), Flag(4, 1)}, {}, "a cat"}};
    CheckLifeCycle(ImageCommand(), {.storedCommand = false});
    // The whole life cycle costs one request: going through the command again must not ask the
    // service again.
    EXPECT_EQ(backend->requestCount, 1);

    Reload();
    EXPECT_EQ(SelectedNames(), Strings{"a cat"});
    // The first image, 200 by 100, is scaled by min(100 / 200, 80 / 100) = 0.5 to 100 by 50, and
    // centring leaves (80 - 50) / 2 = 15 above it.
    EXPECT_EQ(AddedImage().GetSpreadBaseBox(), (Box{0, 15, 100, 65}));
    // The last pixel is in the blue half, and its 8-bit 255 has become 65535 in the 16-bit
    // document.
    EXPECT_EQ(PixelAt(*AddedImage().GetImage(), 199, 99), (Pixel{0, 0, 65535, 65535}));
    std::vector<int> widths;
    for (auto const& generation : AddedImage().GetGenerations()) {
        EXPECT_EQ(generation.GetText(), "a cat");
        EXPECT_EQ(PixelAt(*generation.GetImage(), 0, 0), (Pixel{65535, 0, 0, 65535}));
        widths.push_back(generation.GetImage()->GetWidth());
    }
    EXPECT_EQ(widths, (std::vector{200, 2, 4}));

    Undo();
    // The filed entry outlasts the undo of the command. Its node keeps the image's own size at the
    // origin, not the box fitted to the page.
    ASSERT_EQ(Filed().size(), 1u);
    EXPECT_EQ(Filed()[0].GetNode()->GetSpreadBaseBox(), (Box{0, 0, 200, 100}));
    EXPECT_EQ(Filed()[0].GetFormat(), Format::RGBA16);
}

TEST_F(GenerateTest, TheImageCommandReportsItsRequest)
{
    backend->answers = {{{Flag(2, 2)}, {}, "a cat"}};
    Execute(ImageCommand());
    // This is a reference, so the next request may change what it shows. The checks that use it
    // come before the second Execute.
    auto const& sent = backend->lastOptions;
    EXPECT_EQ(backend->lastPrompt, "cat");
    EXPECT_EQ(std::tie(sent.model.name, sent.aspect, sent.inputImage, sent.guidanceMode, sent.secondaryText,
                       sent.enhancePrompt, sent.style, sent.imageCount),
              std::tuple("large", Aspect, sketch, Guidance, "no dogs", false, Style, 4));

    ASSERT_EQ(GetNames(posted), (Strings{"AIOperationCompleted", "PromptEnhanced"}));
    auto const& done = Completion();
    EXPECT_EQ(std::tie(done.model, done.aspect, done.guidanceMode, done.style, done.secondaryText, done.enhancePrompt),
              std::tuple(sent.model, Aspect, Guidance, Style, "no dogs", false));
    // The answer carried a rewritten prompt, but rewrittenPrompt stays empty because enhancement
    // was not asked for. PromptEnhanced is posted all the same.
    EXPECT_EQ(std::tie(done.prompt, done.rewrittenPrompt, done.requestedImageCount, done.returnedImageCount),
              std::tuple("cat", std::nullopt, 4, 1));
    EXPECT_EQ(Posted<PromptEnhancedNotification>(1).GetInitialPrompt(), "cat");
    EXPECT_EQ(Posted<PromptEnhancedNotification>(1).GetEnhancedPrompt(), "a cat");

    auto const afterDo = NotificationNames();
    Undo();
    Redo();
    // A redo gives the names of the first run without the two added below, which is why the first
    // list is saved before Undo.
    auto expected = NotificationNames();
    expected.insert(expected.end(), {"GenerationsChanged", "ShowPanel"});
    EXPECT_EQ(afterDo, expected);

    posted.clear();
    // A failed answer can still bring a rewritten prompt. It is reported along with the failure,
    // and this time it fills rewrittenPrompt because enhancement is on.
    backend->answers = {{{}, {7, "Busy"}, "a cat"}};
    Execute(ImageCommand(/*enhance*/ true));
    EXPECT_EQ(GetNames(posted), (Strings{"AIOperationCompleted", "PromptEnhanced", "AIOperationFailed"}));
    EXPECT_EQ(Completion().rewrittenPrompt, "a cat");
}

/// A sub-command that fails once the generation before it in a compound has been made.
struct FailingCommand : DocumentCommand
{
    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Fail"); }
    Kernel::ClassProperties const* GetObjectClassProperties() const override { return nullptr; }
    void Do() override { throw Kernel::Exception("The step cannot go on"); }
    // Do throws before it changes anything, so there is nothing to take back.
    void Undo() override {}
    void Redo() override {}
    void Notify(Kernel::NotificationList& /*notifications*/) override {}
};

TEST_F(GenerateTest, AGenerationTakenBackFilesNothingTellsNothingAndKeepsItsPrompt)
{
    backend->answers = {{{Flag(2, 2)}, {}, "a cat"}};
    // The handle is kept so that the same command object can run again after the compound has
    // failed.
    auto const generate = ImageCommand(/*enhance*/ true);
    auto const compound = MakeCounted<CompoundCommand>();
    compound->AddCommand(generate);
    compound->AddCommand(MakeCounted<FailingCommand>());
    auto const before = Snapshot();
    EXPECT_THROW(controller->GetQueue().Execute(compound), Kernel::Exception);
    EXPECT_TRUE(Snapshot() == before);
    EXPECT_TRUE(Filed().empty());
    EXPECT_EQ(GetNames(posted), Strings{});

    // The same command asks again with the user's prompt, not the one that the service made of it.
    Execute(generate);
    EXPECT_EQ(backend->lastPrompt, "cat");
    EXPECT_EQ(Filed().size(), 1U);
    EXPECT_EQ(GetNames(posted), (Strings{"AIOperationCompleted", "PromptEnhanced"}));
}

TEST_F(GenerateTest, TheMaskIsFullAtTheDocumentsDepth)
{
    backend->answers = {{{Flag(260, 3)}}};
    // The mask has only alpha, at the document's depth whatever its colour model: full is 255 in 8
    // bits, 65535 in 16 bits and 1 in float.
    for (auto const& [format, maskFormat, full] :
         {std::tuple{Format::CMYKA8, Format::A8, 255.f}, std::tuple{Format::LAB16, Format::A16, 65535.f},
          std::tuple{Format::RGBAUF, Format::AF, 1.f}, std::tuple{Format::A8, Format::A8, 255.f}}) {
        controller->SetFormat(format);
        Execute(ImageCommand());
        EXPECT_TRUE(
            Testing::SamePixels(*AddedImage().GetGenerationMask(), *MakeBitmap(maskFormat, 260, 3, Pixel{full})));
    }
}

TEST_F(GenerateTest, AnImageIsCentredAndShrunkOnlyToFit)
{
    spread->SetPages({100, 200, 200, 280}, 1);
    // The page centre is 150, 240. An image of 40 by 30 fits and keeps its size, while 40 by 160
    // is halved to 20 by 80 and spans 140 to 160 across. A side of zero sets no limit on the
    // scale: 150 by 0 shrinks by 100 / 150 to a flat box 100 wide.
    for (auto const& [width, height, box] :
         {std::tuple{40, 30, Box{130, 225, 170, 255}}, std::tuple{40, 160, Box{140, 200, 160, 280}},
          std::tuple{200, 160, Box{100, 200, 200, 280}}, std::tuple{150, 0, Box{100, 240, 200, 240}},
          std::tuple{0, 160, Box{150, 200, 150, 280}}}) {
        backend->answers = {{{MakeCounted<Raster::DynamicBitmap>(width, height, Format::RGBA8)}}};
        Execute(ImageCommand());
        EXPECT_EQ(AddedImage().GetSpreadBaseBox(), box) << width << " by " << height;
    }
}

TEST_F(GenerateTest, ADrawingIsTracedFromTheFirstImageAndCentredUnscaled)
{
    controller->SetFormat(Format::RGBA16);
    backend->answers = {{{Flag(200, 100), Flag(2, 2)}, {}, "a cat"}};
    Execute(VectorCommand(/*enhance*/ true));
    auto const& sent = backend->lastOptions;
    // The vector command is given no model, style or count, yet its request names the default
    // model, style 8 and one image.
    EXPECT_EQ(std::tie(sent.model.name, sent.aspect, sent.inputImage, sent.style, sent.imageCount),
              std::tuple("default", Aspect, sketch, Service::GenerationStyle{8}, 1));
    EXPECT_EQ(Tree(), "{a cat a cat}");
    // The drawing keeps its 200 by 100 size around the centre 50, 40, so it runs from 50 - 100 =
    // -50 to 150 across and from 40 - 50 = -10 to 90 down, past the page edges.
    EXPECT_EQ(spread->GetLastChild()->GetSpreadBaseBox(), (Box{-50, -10, 150, 90}));

    // Unlike the image command, this one posts no PromptEnhanced even with enhancement on; the
    // completion alone carries the rewritten prompt. It counts both returned images, though only
    // the first is traced.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(std::tie(Completion().model, Completion().rewrittenPrompt, Completion().returnedImageCount),
              std::tuple(sent.model, "a cat", 2));
    EXPECT_EQ(NotificationNames().back(), "GenerationsChanged");
    ASSERT_EQ(Filed().size(), 1u);
    EXPECT_EQ(Filed()[0].GetNode()->GetSpreadBaseBox(), (Box{0, 0, 200, 100}));
    // The filed image stays in 8 bits although the document has 16, where the image command files
    // it in the document's format.
    EXPECT_EQ(Filed()[0].GetFormat(), Format::RGBA8);
    CheckLifeCycle(VectorCommand(), {.storedCommand = false});
}

TEST_F(GenerateTest, AClearImageGivesAnEmptyDrawing)
{
    backend->answers = {{{MakeCounted<Raster::DynamicBitmap>(8, 8, Format::RGBA8)}}};
    CheckLifeCycle(VectorCommand(), {.storedCommand = false});
    // With nothing traced there is no box to centre, so the node is still added but its transform
    // must stay the identity.
    EXPECT_TRUE(spread->GetLastChild()->GetTransform().IsIdentity());
    EXPECT_TRUE(FindNotification<DocumentStructureChangedNotification>());
}

TEST_F(GenerateTest, BadAnswersAreFailures)
{
    auto const check = [&](int code) {
        for (auto const& command : {ImageCommand(), VectorCommand()})
            CheckFailure(command, code, "Image Generation Failed");
    };
    // No images at all, a null beside a good image, and an image with only alpha are each refused
    // as a whole.
    for (auto const& images : {Service::Images{}, Service::Images{Flag(2, 2), nullptr},
                               Service::Images{Testing::MakePattern(Format::A8, 2, 2)}}) {
        backend->answers = {{images}};
        check(Service::Result::UnusableAnswer);
    }
    // A usable image does not outweigh an error code, and the code reaches the caller unchanged.
    backend->answers = {{{Flag(2, 2)}, {7, "Busy"}}};
    check(7);
    // This comes last because no answer can be given once the backend is gone.
    Service::GetInstance().SetBackend(nullptr);
    check(Service::Result::NoBackend);
    EXPECT_TRUE(Filed().empty());
}

TEST_F(GenerateTest, AStoredCommandMakesNoRequestAndChangesNothing)
{
    backend->answers = {{{Flag(4, 4)}}};
    for (auto const& command : {ImageCommand(), VectorCommand()}) {
        Execute(command);
        Undo();
        // Taken after the undo, so that it already includes whatever the first run leaves behind.
        auto const before = Snapshot();
        auto const loaded = LoadCommand(*controller, SaveCommand(*controller, *command));
        EXPECT_EQ(Execute(loaded), Outcome::NotStacked);
        // The loaded command was not put on the undo stack, so its Undo and Redo are called
        // directly.
        loaded->Undo();
        loaded->Redo();
        EXPECT_TRUE(Snapshot() == before);
        EXPECT_FALSE(command->Clone());
    }
    // One request for each of the two original commands, and none for the loaded ones.
    EXPECT_EQ(backend->requestCount, 2);
}

} // namespace
