// corvane-host stands in for an editor: it loads the command library at run time and knows commands only by identifier.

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

int Run(int argc, char** argv)
{
    CLI::App app("Loads the Corvane command library and uses its commands.", "corvane-host");
    app.require_subcommand(1);
    std::string libraryPath = CommandLibrary::GetDefaultPath();
    app.add_option("--library", libraryPath, "The command library to load");

    app.add_subcommand("classes", "List identifier, version, parent and announced name of each command class")
        ->callback([&] { ListClasses(CommandLibrary(libraryPath)); });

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
