// corvane-tour builds small documents and runs commands on them through their constructors.

#include "examples/Tour.h"

#include <map>

namespace {

// Holds the title as a pointer, so the text must outlive the programme, as a string literal does.
struct Entry
{
    char const* title;
    Scene::Play play;
};

// Scenes are constants in several source files and register before main, in no fixed order between
// files. A static inside a function is made at the first call, so the map exists whichever comes
// first. The multimap sorts by position and lets two scenes share one.
std::multimap<int, Entry>& GetProgramme()
{
    static std::multimap<int, Entry> programme;
    return programme;
}

void PrintChildren(Node const& parent, Selection const& selection, std::size_t depth)
{
    for (auto const& node : parent.GetChildren()) {
        auto const box = node->GetSpreadBaseBox();
        std::cout << std::string(2 * depth, ' ') << node->GetObjectClassProperties()->GetName() << " \""
                  << node->GetDescription() << '"';
        // A node with an empty box is printed without coordinates.
        if (box != Kernel::EmptyBox)
            std::cout << " (" << box.left << ", " << box.top << ", " << box.right << ", " << box.bottom << ')';
        std::cout << (selection.ContainsItem(node) ? " *\n" : "\n");
        // Each level is indented by two more spaces.
        PrintChildren(*node, selection, depth + 1);
    }
}

} // namespace

Scene::Scene(int position, char const* title, Play play)
{
    GetProgramme().emplace(position, Entry{title, play});
}

void PrintTree(std::string_view heading, DocumentController const& controller)
{
    std::cout << heading << ":\n";
    PrintChildren(*controller.GetCurrentSpread(), *controller.GetSelection(), 1);
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: corvane-tour <output folder>\n";
        return EXIT_FAILURE;
    }
    try {
        // A folder that already exists is no error.
        std::filesystem::create_directories(argv[1]);
        for (auto const& [position, scene] : GetProgramme()) {
            std::cout << "\n== " << scene.title << " ==\n";
            scene.play(argv[1]);
        }
    } catch (std::exception const& error) {
        std::cerr << "corvane-tour: " << error.what() << '\n';
        return EXIT_FAILURE;
    }
}
