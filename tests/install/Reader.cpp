// A program that opens saved documents and undoes their histories, as a viewer or a converter would. It calls nothing
// of the command library, which it must load all the same: the histories name its classes.

#include <platform/document/history/Storage.h>

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        auto const bytes = Kernel::File::ReadAll(argv[i]);
        if (!bytes) {
            std::cerr << argv[i] << " cannot be read\n";
            return EXIT_FAILURE;
        }
        try {
            auto const controller = OpenDocument(*bytes);
            int steps = 0;
            while (controller->GetQueue().Undo())
                ++steps;
            std::cout << argv[i] << ": " << steps << " steps undone\n";
        } catch (std::exception const& failure) {
            std::cerr << argv[i] << ": " << failure.what() << '\n';
            return EXIT_FAILURE;
        }
    }
    return EXIT_SUCCESS;
}
