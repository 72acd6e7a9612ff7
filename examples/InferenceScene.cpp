/*
 * Runs background removal and image generation against a replaceable inference backend. The first
 * removal runs before this scene installs a backend, with a listener ready to print a reported
 * failure; then StandIn is installed and answers the later commands with simple drawing rules. The
 * service and the CorvaneController are single shared instances, so the scene resets the backend
 * and the listener at its end.
 */
#include "examples/Drawing.h"
#include "examples/Picture.h"
#include "inference/GenerateImageNodeCommand.h"
#include "inference/GenerateVectorNodeCommand.h"
#include "inference/RemoveBGCommand.h"
#include "platform/document/CorvaneController.h"
#include "platform/raster/Transfer.h"

#include <cmath>
#include <cstring>

namespace {

using Kernel::MakeCounted;
using Service = Learning::RemoteInference;

/// Stands in for a service with two simple rules. It is no model, and understands no prompt.
class StandIn : public Service::Backend
{
    Service::TextToImageModel GetDefaultTextToImageModel() const override { return {"rosette"}; }

    /// Draws a rosette with a petal for each letter.
    Service::Result TextToImage(Service::TextToImageOptions const&, Kernel::String& prompt, Service::Images& output,
                                Progress const&) override
    {
        constexpr int Radius = 200;
        // The last entry is all zeros, clear pixels, and serves as the background outside the four
        // coloured rings.
        constexpr std::uint8_t Rings[][4] = {
            {250, 200, 40, 255}, {220, 70, 60, 255}, {120, 40, 130, 255}, {40, 140, 110, 255}, {}};
        Raster::DynamicBuffer buffer(2 * Radius, 2 * Radius, Raster::Format::RGBA8);
        for (int y = -Radius; y < Radius; ++y) {
            for (int x = -Radius; x < Radius; ++x) {
                // The width of a ring swings between 31 and 49 pixels as the angle goes round,
                // once for each character, spaces included: "a flower" gives 8 petals. Four rings
                // reach at most 196 pixels from the centre, inside the radius of 200. An empty
                // prompt gives plain circles.
                double const ringWidth = Radius * (0.2 + 0.045 * std::cos(prompt.size() * std::atan2(y, x)));
                // Counts how many ring widths the pixel lies from the centre, and caps that at the
                // background entry. At distance 100 and width 40 it is ring 2; at distance 250 it
                // would be 6 and becomes 4.
                auto const ring =
                    std::min(static_cast<std::size_t>(std::hypot(x, y) / ringWidth), std::size(Rings) - 1);
                // The loops run from -200 to 199 around the centre, so the radius is added to get
                // buffer positions from 0 to 399.
                std::memcpy(buffer.GetPixel(x + Radius, y + Radius), Rings[ring], sizeof Rings[ring]);
            }
        }
        output.push_back(ToBitmap(buffer));
        return {};
    }

    /// Floods an RGBA8 picture from its top left corner, as far as the colour changes only gently.
    Service::Result RemoveBackground(Raster::DynamicBitmap const& source, Raster::ICCManager::ICCProfileSet const&,
                                     Service::Image& output, Progress const&) override
    {
        // Both the position of the alpha byte and the number of colour bytes before it.
        constexpr int Alpha = 3;
        auto buffer = ToBuffer(source);
        // Pixels whose neighbours are still to be looked at. It is used as a stack, so a large
        // area needs no recursion.
        std::vector<Kernel::PointT<int>> front{{0, 0}};
        while (!front.empty()) {
            auto const at = front.back();
            front.pop_back();
            for (Kernel::PointT<int> const next :
                 {Kernel::PointT<int>{at.x - 1, at.y}, {at.x + 1, at.y}, {at.x, at.y - 1}, {at.x, at.y + 1}}) {
                // Neighbours beyond the edge become null and are skipped below.
                auto* const pixel = buffer.Contains(next.x, next.y) ? buffer.GetPixel(next.x, next.y) : nullptr;
                // A cleared alpha also marks a pixel as visited; without this test neighbours
                // would push each other for ever. The colour is compared with the adjoining pixel,
                // not with the corner, so a gradient is followed however far it drifts.
                if (pixel && pixel[Alpha] != std::byte{} &&
                    std::equal(pixel, pixel + Alpha, buffer.GetPixel(at.x, at.y), AreAlike)) {
                    // Only alpha is cleared: the colour bytes must survive, as the next neighbours
                    // are compared with them.
                    pixel[Alpha] = {};
                    front.push_back(next);
                }
            }
        }
        output = ToBitmap(buffer);
        return {};
    }

    // The difference is taken as int, so it can be negative before abs. 100 and 102 are alike, 100
    // and 103 are not.
    static bool AreAlike(std::byte a, std::byte b)
    {
        return std::abs(std::to_integer<int>(a) - std::to_integer<int>(b)) <= 2;
    }
};

// The listener gets notifications of other kinds too; the cast gives null for those and they are
// ignored.
void PrintFailure(Kernel::Counted<Kernel::Notification> const& notification)
{
    if (auto const* failure = CachedInterfaceCast<AIOperationFailedNotification>(notification.Get()))
        std::cout << failure->GetMessage().ToString() << ": " << failure->GetResult().message << '\n';
}

void ShowGeneration(Kernel::Counted<DocumentCommand> const& command, std::filesystem::path const& path)
{
    // Each generated node gets a new, empty document, so nothing else appears in its drawing.
    auto const controller = DocumentController::Create({0, 0, 640, 480});
    controller->GetQueue().Execute(command);
    PrintTree(command->GetDescription().ToString(), *controller);
    DrawDocument(*controller, path);
}

void Play(std::filesystem::path const& outputFolder)
{
    constexpr auto Source = ZarvoAICommandSource::Menu;
    constexpr auto Square = Service::TextToImageAspect::Square;
    constexpr auto Unguided = Service::TextToImageGuidanceMode::None;
    auto& service = Service::GetInstance();
    // Must be in place before the first command, or a failure of that command would go unprinted.
    CorvaneController::GetInstance().SetNotificationListener(PrintFailure);

    Picture const picture(outputFolder);
    picture.GetController().GetQueue().Execute(MakeCounted<Commands::RemoveBGCommand>(Source));

    std::cout << "The tour now installs a stand-in, which is no model: it floods from a corner and draws rosettes.\n";
    service.SetBackend(std::make_shared<StandIn>());
    picture.ShowEffect("remove-background", MakeCounted<Commands::RemoveBGCommand>(Source));
    ShowGeneration(MakeCounted<Commands::GenerateImageNodeCommand>(
                       Source, service.GetDefaultTextToImageModel(), Square, nullptr, Unguided, "a flower", "",
                       /*imageCount*/ 1, /*enhancePrompt*/ false, Service::GenerationStyle::None),
                   outputFolder / "generated-image.png");
    ShowGeneration(MakeCounted<Commands::GenerateVectorNodeCommand>(Source, Square, nullptr, Unguided, "a star", "",
                                                                    /*enhancePrompt*/ false),
                   outputFolder / "generated-drawing.png");

    service.SetBackend(nullptr);
    CorvaneController::GetInstance().SetNotificationListener({});
}

Scene const scene(130, "Background removal and generation", Play);

} // namespace
