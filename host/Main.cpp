// corvane-host stands in for an editor: it loads the command library at run time and knows commands only by identifier.

#include "host/Apply.h"
#include "host/CommandLibrary.h"
#include "platform/document/CommandCoverage.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace {

void ListClasses(CommandLibrary const& library)
{
    for (auto const* properties : library.GetClasses()) {
        auto const command = properties->CreateObject();
        auto const& object = *command;
        std::cout << Kernel::ToString(properties->GetClassUID()) << ' ' << properties->GetVersion() << ' '
                  << (properties->GetParent() ? properties->GetParent()->GetName() : "-") << ' '
                  << CommandCoverage::Instance().FindName(typeid(object)).value_or("-") << '\n';
    }
}

CLI::App& AddApply(CLI::App& app, ApplyOptions& options)
{
    CLI::App& apply = *app.add_subcommand("apply", "Run a raster command on a picture");
    apply.add_option("identifier", options.identifier, "The command's class, such as Slze")->required();
    apply.add_option("input", options.input, "The picture to read")->required();
    apply.add_option("output", options.output, "The picture to write")->required();
    std::string formats;
    for (auto const& format : Raster::Formats)
        formats += (formats.empty() ? "" : ", ") + std::string(format.name);
    apply.add_option("--raw", options.raw,
                     "FORMAT:WxH: the files are bare little-endian samples, not PNG; FORMAT is one of " + formats);
    apply.add_option("--selection", options.selection, "A mask of the same size: grey PNG, or raw A8");
    apply.add_option("--channels", options.channels,
                     "The channels to write: 1 is the first, 2 the second, 4 the third");
    apply.add_flag("--undo", options.undo, "Undo the command before writing");
    apply.add_option("--threads", options.threads, "At most this many threads work at once; 0, the default, is all")
        ->check(CLI::NonNegativeNumber);
    apply
        .add_option_function<std::string>(
            "--device", [&](std::string const& device) { options.useOpenCL = device == "opencl"; },
            "Where pixels are computed; the default is cpu")
        ->check(CLI::IsMember({"cpu", "opencl"}));
    return apply;
}

int Run(int argc, char** argv)
{
    CLI::App app("Loads the Corvane command library and uses its commands.", "corvane-host");
    app.require_subcommand(1);
    std::string libraryPath = CommandLibrary::GetDefaultPath();
    app.add_option("--library", libraryPath, "The command library to load");

    app.add_subcommand("classes", "List identifier, version, parent and announced name of each command class")
        ->callback([&] { ListClasses(CommandLibrary(libraryPath)); });

    ApplyOptions applyOptions;
    AddApply(app, applyOptions).callback([&] {
        CommandLibrary const library(libraryPath);
        Apply(applyOptions);
    });

    CLI11_PARSE(app, argc, argv);
    return EXIT_SUCCESS;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (std::exception const& error) {
        std::cerr << "corvane-host: " << error.what() << '\n';
        return EXIT_FAILURE;
    }
}
