// corvane-host stands in for an editor: it loads the command library at run time and knows commands only by identifier.

#include "host/Apply.h"
#include "host/CommandLibrary.h"
#include "platform/document/history/CommandCoverage.h"
#include "platform/kernel/Trace.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <csignal>
#include <iostream>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr int UsageError = 2;

void ListClasses(CommandLibrary const& library)
{
    for (auto const* properties : library.GetClasses()) {
        auto const command = properties->CreateObject();
        auto const& object = *command;
        std::cout << Kernel::ToString(properties->GetClassUID()) << ' ' << properties->GetVersion() << ' '
                  << (properties->GetParent() ? properties->GetParent()->GetName() : "-") << ' '
                  << CommandCoverage::Instance().FindName(typeid(object)).value_or("-") << ' '
                  << (FindWhyNotApplied(*properties) ? "-" : "apply") << '\n';
    }
}

/// A whole number from `least` to `most`, said in words that a person reads.
CLI::Validator WholeNumber(long long least, long long most)
{
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            long long value = 0;
            auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (error == std::errc::result_out_of_range ||
                (error == std::errc() && end == text.data() + text.size() && (value < least || value > most)))
                return text + " is not from " + std::to_string(least) + " to " + std::to_string(most);
            if (error != std::errc() || end != text.data() + text.size())
                return text + " is not a whole number";
            return {};
        },
        ""); // the option's own type, INT, is shown already
}

/// The identifiers that `apply` runs, which its help lists; the host's tests hold them against what `classes` marks.
constexpr std::pair<char const*, char const*> AppliedCommands[]{
    {"Slze", "solarises the picture"},
    {"PoRR", "unrolls it: each column becomes an angle, and each row a distance from the centre"},
    {"RRPo", "wraps it around the centre, top row innermost"},
    {"WSDC", "reduces it to the web-safe colours and full transparency, by error diffusion"},
    {"Fltn", "flattens the document, which holds the picture alone, into one layer"},
};

/// A path that is not empty, and for the output not the standard output.
CLI::Validator FilePath(std::string const& role)
{
    return CLI::Validator(
        [=](std::string& path) {
            if (path.empty())
                return "the " + role + " path is empty";
            return role == "output" && path == "-" ? std::string("the output is written to a file, not to the "
                                                                 "standard output")
                                                   : std::string();
        },
        "FILE");
}

CLI::App& AddApply(CLI::App& app, ApplyOptions& options)
{
    CLI::App& apply = *app.add_subcommand("apply", "Run a raster command on a picture");
    std::string identifiers, commands;
    for (auto const& [identifier, what] : AppliedCommands) {
        identifiers += (identifiers.empty() ? "" : ", ") + std::string(identifier);
        commands += "\n  " + std::string(identifier) + "  " + what;
    }
    apply.footer("The commands that apply runs:" + commands + "\n");
    apply.add_option("identifier", options.identifier, "The command's class: " + identifiers + ", as listed below")
        ->required();
    apply.add_option("input", options.input, "The picture to read")->required()->check(FilePath("input"));
    apply
        .add_option(
            "output", options.output,
            "The picture to write: PNG, grey for a grey input and RGBA for any other, of 16 bits a sample for "
            "a 16-bit input and of 8 else; or bare samples with --raw. It has alpha, opaque where the input had "
            "none, since every layer has alpha")
        ->required()
        ->check(FilePath("output"));
    std::string formats;
    for (auto const& format : Raster::Formats)
        formats += (formats.empty() ? "" : ", ") + std::string(format.name);
    apply.add_option("--raw", options.raw,
                     "FORMAT:WxH: the files are bare little-endian samples, not PNG; FORMAT is one of " + formats);
    apply.add_option("--selection", options.selection, "A mask of the same size: grey PNG, or raw A8")
        ->check(FilePath("selection"));
    apply
        .add_option("--channels", options.channels,
                    "The channels to write: 1 is the first, 2 the second, 4 the third; the default is all")
        ->check(WholeNumber(1, (1 << Raster::MaxChannels) - 1));
    apply.add_flag("--undo", options.undo, "Undo the command before writing");
    apply.add_option("--threads", options.threads, "At most this many threads work at once; 0, the default, is all")
        ->check(WholeNumber(0, std::numeric_limits<int>::max()));
    apply
        .add_option_function<std::string>(
            "--device", [&](std::string const& device) { options.useOpenCL = device == "opencl"; },
            "Where pixels are computed; the default is cpu. opencl takes a GPU, else any OpenCL device, such as "
            "PoCL's on the processor; with none, the run fails")
        ->check(CLI::IsMember({"cpu", "opencl"}));
    return apply;
}

/// The library's own timing lines, such as "Flatten = 11.3ms", which the host reports in its own words: a word, " = ",
/// a number and "ms" make the whole line, so that a warning that only holds such words, as a path may, goes on.
bool IsTimingLine(std::string_view text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    auto const equals = text.find(" = ");
    if (equals == 0 || equals == std::string_view::npos || !text.ends_with("ms") ||
        !std::ranges::all_of(text.substr(0, equals), [](char each) { return std::isalpha(each & 0xff) != 0; }))
        return false;
    auto const number = text.substr(equals + 3, text.size() - equals - 5);
    double value = 0;
    auto const [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    return !number.empty() && std::isdigit(number.front() & 0xff) && error == std::errc() &&
           end == number.data() + number.size();
}

/// The first argument that names an option which none takes, as the user wrote it: the parser lists them otherwise.
std::optional<std::string> FindUnknownOption(CLI::App const& app, int argc, char** argv)
{
    auto const left = app.remaining(true);
    for (int index = 1; index < argc; ++index) {
        std::string_view const argument = argv[index];
        if (argument == "--")
            break;
        if (argument.size() > 1 && argument[0] == '-' && std::ranges::find(left, argument) != left.end())
            return std::string(argument.substr(0, argument.find('=')));
    }
    return std::nullopt;
}

/// The first option that takes a value and was given more than once, as the user wrote it: the parser would say so in
/// its own words, as "At Most 1 required but received 2".
std::optional<std::string> FindRepeatedOption(CLI::App& app, int argc, char** argv)
{
    std::vector<std::string> names;
    for (auto* const each : {&app, app.get_subcommand("apply")}) {
        for (auto const* option :
             each->get_options([](CLI::Option const* option) { return option->get_type_size() > 0; }))
            names.insert(names.end(), option->get_lnames().begin(), option->get_lnames().end());
    }
    std::vector<std::string> seen;
    for (int index = 1; index < argc; ++index) {
        std::string_view const argument = argv[index];
        if (argument == "--")
            break;
        if (!argument.starts_with("--"))
            continue;
        std::string const name(argument.substr(2, argument.find('=') - 2));
        if (std::ranges::find(names, name) == names.end())
            continue;
        if (std::ranges::find(seen, name) != seen.end())
            return "--" + name;
        seen.push_back(name);
    }
    return std::nullopt;
}

/// A flag takes no value: the parser would take "--undo=yes" for "--undo".
void RequireFlagsWithoutValues(int argc, char** argv)
{
    for (int index = 1; index < argc; ++index) {
        std::string_view const argument = argv[index];
        if (argument == "--")
            break;
        if (argument.starts_with("--undo="))
            throw UsageException("--undo takes no value, not '" + std::string(argument.substr(7)) + "'");
    }
}

/// As command-line tools do for bad usage, whether the parser or the run finds it.
int ExitForBadUsage(std::exception const& error)
{
    std::cerr << "corvane-host: " << error.what() << "\nRun with --help for more information.\n";
    return UsageError;
}

int Run(int argc, char** argv)
{
    CLI::App app("Loads the Corvane command library and uses its commands.", "corvane-host");
    app.require_subcommand(1);
    std::string libraryPath = CommandLibrary::GetDefaultPath();
    app.add_option("--library", libraryPath, "The command library to load")->check(FilePath("library"));

    app.add_subcommand("classes", "List identifier, version, parent and announced name of each command class, and "
                                  "'apply' where apply runs it, else '-'")
        ->callback([&] { ListClasses(CommandLibrary(libraryPath)); });

    ApplyOptions applyOptions;
    AddApply(app, applyOptions).callback([&] {
        CommandLibrary const library(libraryPath);
        Apply(applyOptions);
    });

    // Warnings go on to the user, a line each; timing lines do not.
    Kernel::TraceSession const traces([](std::string_view text) {
        if (IsTimingLine(text))
            return;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.remove_suffix(1);
        std::cerr << text << '\n';
    });
    try {
        RequireFlagsWithoutValues(argc, argv);
        app.parse(argc, argv);
    } catch (CLI::Success const& help) {
        return app.exit(help);
    } catch (CLI::ParseError const& error) {
        // A misspelt command is left over as an argument, and the parser would only say that a command is required.
        if (auto const left = app.remaining();
            app.get_subcommands().empty() && !left.empty() && !left[0].empty() && left[0][0] != '-') {
            std::string names;
            for (auto const* command : app.get_subcommands([](CLI::App*) { return true; }))
                names += (names.empty() ? "" : ", ") + command->get_name();
            return ExitForBadUsage(UsageException("there is no command '" + left[0] + "'; the commands are " + names));
        }
        // Named before what else is wrong, such as an argument that is missing: the misspelling may be why.
        if (auto const option = FindUnknownOption(app, argc, argv))
            return ExitForBadUsage(UsageException("there is no option '" + *option + "'"));
        if (auto const option = FindRepeatedOption(app, argc, argv))
            return ExitForBadUsage(UsageException(*option + " is given more than once; it takes one value"));
        return ExitForBadUsage(error);
    } catch (UsageException const& error) {
        return ExitForBadUsage(error);
    }
    return EXIT_SUCCESS;
}

} // namespace

int main(int argc, char** argv)
{
    // A limit on the size of files then fails the write, which leaves the old output and says why, instead of ending
    // the process in the middle of it.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        return Run(argc, argv);
    } catch (std::exception const& error) {
        std::cerr << "corvane-host: " << error.what() << '\n';
        return EXIT_FAILURE;
    }
}
