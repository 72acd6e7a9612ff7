#include "host/Apply.h"

#include "imagefile/ImageFile.h"
#include "platform/document/DocumentController.h"
#include "platform/kernel/Dispatch.h"
#include "platform/kernel/Timer.h"
#include "platform/raster/Hardware.h"
#include "platform/raster/Transfer.h"
#include "platform/stock/RasterCommand.h"

#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <sstream>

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
        throw Kernel::Exception("no command has the identifier '" + identifier + "'");
    auto const command = CachedInterfaceCast<DocumentCommand>(properties->CreateObject());
    if (!CachedInterfaceCast<RasterCommand>(command) && *tag != FlattenIdentifier)
        throw Kernel::Exception("'" + identifier + "' is not a raster command");
    // These would change nothing, and the unchanged picture would pass for their result.
    if (*tag == RemoveBackgroundIdentifier || *tag == PluginFilterIdentifier)
        throw Kernel::Exception("'" + identifier + "' needs an inference service or a plug-in; this host has neither");
    return command;
}

DynamicBuffer ReadRawInput(std::filesystem::path const& path, std::string const& layout)
{
    std::istringstream fields(layout);
    std::string name;
    int width = 0;
    char times = 0;
    int height = 0;
    std::getline(fields, name, ':') >> width >> times >> height;

    auto const* const format = std::ranges::find(Raster::Formats, name, &Raster::FormatInfo::name);
    if (format == Raster::Formats.end())
        throw Kernel::Exception("--raw: unknown pixel format '" + name + "'");
    if (fields.fail() || !fields.eof() || times != 'x' || width < 1 || height < 1 ||
        !DynamicBuffer::IsValidSize(width, height)) {
        throw Kernel::Exception("--raw: expected FORMAT:WxH with sides from 1 to " +
                                std::to_string(DynamicBuffer::MaxDimension) + ", not '" + layout + "'");
    }
    return ImageFile::ReadRaw(path, width, height, format->format);
}

Kernel::Counted<SelectionRasterNode> ReadSelection(ApplyOptions const& options, Raster::PixelRect const& bounds)
{
    auto const mask = options.raw
                          ? ImageFile::ReadRaw(*options.selection, bounds.right, bounds.bottom, Raster::Format::A8)
                          : ImageFile::ReadPngMask(*options.selection);
    if (mask.GetBounds() != bounds)
        throw Kernel::Exception(*options.selection + ": the selection must have the size of the input");
    return Kernel::MakeCounted<SelectionRasterNode>(*ToBitmap(mask));
}

Kernel::Counted<DocumentController> OpenInput(ApplyOptions const& options)
{
    auto const bitmap =
        ToBitmap(options.raw ? ReadRawInput(options.input, *options.raw) : ImageFile::ReadPng(options.input));
    auto const layer = Kernel::MakeCounted<RasterNode>(bitmap);
    auto controller = DocumentController::Create(layer->GetBaseBox());
    controller->GetCurrentSpread()->AddChildBack(NodeChildListType::Main, layer);
    controller->SetSelection(Selection::CreateWithSingleObject(layer));
    controller->SetFormat(bitmap->GetFormat());
    controller->SetChannelMask(options.channels);
    if (options.selection)
        controller->SetRasterSelection(ReadSelection(options, bitmap->GetBounds()));
    return controller;
}

/// The user's cache, where compiled kernels stay for the next run; none when the environment names no such folder.
std::filesystem::path GetKernelStore()
{
    if (char const* const cache = std::getenv("XDG_CACHE_HOME"); cache && *cache)
        return std::filesystem::path(cache) / "corvane" / "kernels";
    if (char const* const home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".cache" / "corvane" / "kernels";
    return {};
}

std::shared_ptr<Raster::HardwareDevice> OpenDevice()
{
    auto device = Raster::OpenOpenCLDevice(GetKernelStore());
    if (!device)
        throw Kernel::Exception("--device: no OpenCL device can be opened");
    return device;
}

} // namespace

void Apply(ApplyOptions const& options)
{
    auto const command = CreateCommand(options.identifier);
    auto const controller = OpenInput(options);
    Raster::HardwareDeviceSession const device(options.useOpenCL ? OpenDevice() : nullptr);
    Kernel::Dispatch::SetThreadLimit(options.threads);

    Kernel::Timer const timer;
    controller->GetQueue().Execute(command);
    double const milliseconds = timer.GetMilliseconds();
    if (options.undo)
        controller->GetQueue().Undo();

    auto const* const layer = CachedInterfaceCast<RasterNode>(controller->GetCurrentSpread()->GetFirstChild());
    (options.raw ? ImageFile::WriteRaw : ImageFile::WritePng)(options.output, ToBuffer(*layer->GetBitmap()));
    std::cout << command->GetDescription().ToString() << ": " << std::fixed << std::setprecision(3) << milliseconds
              << " ms\n";
    if (options.useOpenCL) {
        // So that the next run finds the kernels built, in the store and in the driver's cache.
        Raster::WaitForKernelBuilds();
        std::cout << "kernels: " << Raster::Hardware::GetExecutedKernels() << " run, "
                  << Raster::Hardware::GetFailedKernels() << " declined\n";
    }
}
