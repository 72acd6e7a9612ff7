#include "host/Apply.h"

#include "imagefile/ImageFile.h"
#include "platform/document/DocumentController.h"
#include "platform/kernel/Dispatch.h"
#include "platform/kernel/Environment.h"
#include "platform/kernel/StoreFile.h"
#include "platform/kernel/Timer.h"
#include "platform/raster/DriverCache.h"
#include "platform/raster/Hardware.h"
#include "platform/raster/KernelWait.h"
#include "platform/raster/Transfer.h"
#include "platform/stock/RasterCommand.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <iomanip>
#include <iostream>

namespace {

using Raster::DynamicBuffer;

/// Not a raster command, but it too leaves one layer.
constexpr Kernel::ClassUID FlattenIdentifier = "Fltn"_tag;
constexpr Kernel::ClassUID RemoveBackgroundIdentifier = "RmBG"_tag;
constexpr Kernel::ClassUID PluginFilterIdentifier = "RpFC"_tag;

Kernel::Counted<DocumentCommand> CreateCommand(std::string const& identifier)
{
    auto const tag = Kernel::ParseTag(identifier);
    auto const* const properties = tag ? Kernel::ClassProperties::Find(*tag) : nullptr;
    if (!properties)
        throw UsageException("no command has the identifier '" + identifier + "'");
    if (auto const why = FindWhyNotApplied(*properties))
        throw UsageException("'" + identifier + "' " + *why);
    return CachedInterfaceCast<DocumentCommand>(properties->CreateObject());
}

/// A side of a layout: digits alone, without the signs and spaces that a stream would take.
std::optional<int> ParseSide(std::string_view text)
{
    int value = 0;
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || !std::isdigit(text.front() & 0xff) || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

/// What --raw names: the samples' format and the picture's size.
struct RawLayout
{
    Raster::Format format;
    int width;
    int height;
};

/// FORMAT:WxH, each part as the help gives it; a layout that the limits refuse is bad usage too.
RawLayout ParseRawLayout(std::string const& layout)
{
    std::string_view const text = layout;
    auto const colon = text.find(':');
    auto const name = text.substr(0, colon);
    auto const* const format = std::ranges::find(Raster::Formats, name, &Raster::FormatInfo::name);
    if (format == Raster::Formats.end() && !name.empty())
        throw UsageException("--raw: unknown pixel format '" + std::string(name) + "'");
    auto const sides = colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
    auto const times = sides.find('x');
    auto const width = ParseSide(sides.substr(0, times));
    auto const height = times == std::string_view::npos ? std::nullopt : ParseSide(sides.substr(times + 1));
    if (format == Raster::Formats.end() || !width || !height || *width < 1 || *height < 1 ||
        !DynamicBuffer::IsValidSize(*width, *height)) {
        throw UsageException("--raw: expected FORMAT:WxH with sides from 1 to " +
                             std::to_string(DynamicBuffer::MaxDimension) + ", not '" + layout + "'");
    }
    if (!DynamicBuffer::IsWithinPixelLimit(*width, *height))
        throw UsageException("--raw: " + layout + " has " + DynamicBuffer::DescribePixelLimit(*width, *height));
    return {format->format, *width, *height};
}

/// Extensions of formats that the host does not write: other pictures', and the library's story exports'.
constexpr std::string_view OtherFormats[]{"avif", "bmp", "dib", "exr",  "gif", "heic", "heif", "ico", "j2k",
                                          "jfif", "jp2", "jpe", "jpeg", "jpg", "jxl",  "pam",  "pbm", "pdf",
                                          "pgm",  "pnm", "ppm", "psd",  "qoi", "svg",  "tga",  "tif", "tiff",
                                          "webp", "rtf", "txt", "epub", "htm", "html", "xhtml"};

/// An output that its name gives another format would hold what the name does not say.
void RequireOutputName(ApplyOptions const& options)
{
    auto extension = options.output.extension().string();
    std::ranges::transform(extension, extension.begin(), [](char each) { return std::tolower(each & 0xff); });
    if (extension.size() < 2)
        return;
    auto const name = std::string_view(extension).substr(1);
    // Each of the host's own two formats is the other one's wrong name.
    if (std::ranges::find(OtherFormats, name) == std::end(OtherFormats) && name != (options.raw ? "png" : "raw"))
        return;
    throw UsageException(options.output.string() +
                         ": the output is PNG, or bare samples with --raw, not what its name says");
}

/// The files that a run reads, as they stand before the command.
struct Input
{
    Kernel::Counted<Raster::DynamicBitmap> picture;
    std::optional<DynamicBuffer> selection;
};

Input ReadInput(ApplyOptions const& options, std::optional<RawLayout> const& raw)
{
    Input input{ToBitmap(raw ? ImageFile::ReadRaw(options.input, raw->width, raw->height, raw->format)
                             : ImageFile::ReadPng(options.input))};
    if (options.selection) {
        input.selection = options.raw ? ImageFile::ReadRaw(*options.selection, input.picture->GetWidth(),
                                                           input.picture->GetHeight(), Raster::Format::A8)
                                      : ImageFile::ReadPngMask(*options.selection);
        if (input.selection->GetBounds() != input.picture->GetBounds())
            throw Kernel::Exception(*options.selection + ": the selection must have the size of the input");
    }
    auto const& format = Raster::GetFormatInfo(input.picture->GetFormat());
    if (options.channels != Raster::AllChannels && (options.channels & ~format.FullChannelSet()) != 0)
        throw UsageException("--channels " + std::to_string(options.channels) + ": a picture of " +
                             std::string(format.name) + " has " + std::to_string(format.channels) +
                             (format.channels == 1
                                  ? " channel, which is 1"
                                  : " channels, the last of which is " + std::to_string(1 << (format.channels - 1))));
    return input;
}

/// A document of its own, whose only layer holds the picture, selected.
Kernel::Counted<DocumentController> OpenInput(ApplyOptions const& options, Input const& input,
                                              Kernel::Counted<Raster::DynamicBitmap> picture)
{
    auto const layer = Kernel::MakeCounted<RasterNode>(std::move(picture));
    auto controller = DocumentController::Create(layer->GetBaseBox());
    controller->GetCurrentSpread()->AddChildBack(NodeChildListType::Main, layer);
    controller->SetSelection(Selection::CreateWithSingleObject(layer));
    controller->SetFormat(input.picture->GetFormat());
    controller->SetChannelMask(options.channels);
    if (input.selection)
        controller->SetRasterSelection(Kernel::MakeCounted<SelectionRasterNode>(*ToBitmap(*input.selection)));
    return controller;
}

/// The time that the command itself took.
double Run(ApplyOptions const& options, DocumentController& controller, Kernel::Counted<DocumentCommand> const& command)
{
    Kernel::Timer const timer;
    controller.GetQueue().Execute(command);
    double const milliseconds = timer.GetMilliseconds();
    if (options.undo)
        controller.GetQueue().Undo();
    return milliseconds;
}

/// Runs the command once on a document of its own, each pass waiting for its kernel's build or its load from the store,
/// so that the run that follows finds every kernel that it takes ready. Returns the time that this took.
double GetKernelsReady(ApplyOptions const& options, Input const& input)
{
    Kernel::Timer const timer;
    {
        Raster::KernelWaitSession const waiting;
        // A copy shares the picture's tiles until it writes them.
        Run(options, *OpenInput(options, input, input.picture->Clone()), CreateCommand(options.identifier));
    }
    // Passes on other threads don't wait, but their kernels are asked for.
    Raster::WaitForKernelBuilds();
    return timer.GetMilliseconds();
}

/// The user's cache, where compiled kernels stay for the next run; none when the environment names no such folder.
std::filesystem::path GetKernelStore()
{
    auto const cache = Kernel::Environment::GetUserCacheFolder();
    return cache.empty() ? cache : cache / "corvane" / "kernels";
}

std::shared_ptr<Raster::HardwareDevice> OpenDevice()
{
    auto const store = GetKernelStore();
    if (store.empty()) {
        // The driver's folder falls back for the same reason, which is said once for both.
        Raster::DriverCache::Report driver;
        bool const together = Raster::DriverCache::Choose(&driver) && driver.namesNoFolder;
        std::cerr << "Kernels built here are not kept for later processes"
                  << (together ? ", and the OpenCL driver keeps its own in " + Raster::DriverCache::GetFolder().string()
                               : "")
                  << ": neither XDG_CACHE_HOME nor HOME names an absolute folder\n";
        if (!together)
            std::cerr << driver.text;
    }
    auto device = Raster::OpenOpenCLDevice(store);
    if (!device)
        throw Kernel::Exception("--device: no OpenCL device can be opened");
    return device;
}

} // namespace

std::optional<std::string> FindWhyNotApplied(Kernel::ClassProperties const& properties)
{
    auto const tag = properties.GetClassUID();
    auto const command = CachedInterfaceCast<DocumentCommand>(properties.CreateObject());
    if (!CachedInterfaceCast<RasterCommand>(command) && tag != FlattenIdentifier)
        return "is not a raster command";
    // These would change nothing, and the unchanged picture would pass for their result.
    if (tag == RemoveBackgroundIdentifier || tag == PluginFilterIdentifier)
        return "needs an inference service or a plug-in; this host has neither";
    return std::nullopt;
}

void Apply(ApplyOptions const& options)
{
    auto const command = CreateCommand(options.identifier);
    // The layout first: the output's name is judged by whether there is one.
    auto const raw = options.raw ? std::optional(ParseRawLayout(*options.raw)) : std::nullopt;
    RequireOutputName(options);
    // Before the work, which may take long, rather than after it.
    ImageFile::CheckCanCreate(options.output);
    auto const input = ReadInput(options, raw);
    // Flattening draws on the CPU alone: it has no kernel to make ready, nor runs to count.
    bool const onDevice = options.useOpenCL && Kernel::ParseTag(options.identifier) != FlattenIdentifier;
    Raster::HardwareDeviceSession const device(onDevice ? OpenDevice() : nullptr);
    Kernel::Dispatch::SetThreadLimit(options.threads);
    double const readyMilliseconds = onDevice ? GetKernelsReady(options, input) : 0;

    auto const controller = OpenInput(options, input, input.picture);
    auto const run = Raster::Hardware::GetExecutedKernels();
    auto const declined = Raster::Hardware::GetFailedKernels();
    double const milliseconds = Run(options, *controller, command);

    auto const* const layer = CachedInterfaceCast<RasterNode>(controller->GetCurrentSpread()->GetFirstChild());
    // What an earlier run that was stopped while it wrote left beside the output.
    Kernel::StoreFile::RemoveStaleTemporariesOf(options.output);
    (options.raw ? ImageFile::WriteRaw : ImageFile::WritePng)(options.output, ToBuffer(*layer->GetBitmap()));
    std::cout << std::fixed << std::setprecision(3) << command->GetDescription().ToString() << ": " << milliseconds
              << " ms\n";
    if (options.useOpenCL && !onDevice)
        std::cout << "kernels: none, since " << command->GetDescription().ToString() << " runs on the CPU\n";
    if (onDevice) {
        std::cout << "kernels: " << Raster::Hardware::GetExecutedKernels() - run << " run, "
                  << Raster::Hardware::GetFailedKernels() - declined << " declined; getting them ready took "
                  << readyMilliseconds << " ms before the run\n";
    }
}
