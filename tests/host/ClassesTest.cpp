/*
 * Runs the host program as a child process through RunHost and checks its exit status and combined
 * output, then loads the command library into the test process itself to check class registration.
 * Tests that need files build them in a temporary folder named with the process id, so that two
 * runs at once do not share one.
 */
#include "platform/kernel/Serialisable.h"
#include "platform/kernel/Stream.h"
#include "tests/host/HostProcess.h"

#include <gmock/gmock.h>

#include <dlfcn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>

using testing::HasSubstr;

namespace {

TEST(Host, ListsTheClassesInOrder)
{
    auto const result = RunHost("classes");
    EXPECT_EQ(result.status, 0);
    // Stored histories depend on every line of this file.
    auto const expected = Kernel::File::ReadAll(EXPECTED_CLASSES).value();
    EXPECT_EQ(result.output, std::string(expected.begin(), expected.end()));
}

TEST(Host, ExplainsAWrongArgumentOrAMissingLibrary)
{
    for (auto const& [arguments, message] :
         {std::pair{"", "subcommand is required"}, std::pair{"classes extra", "not expected"},
          std::pair{"--library absent.so classes", "cannot load"}}) {
        auto const result = RunHost(arguments);
        EXPECT_NE(result.status, 0);
        EXPECT_THAT(result.output, HasSubstr(message));
    }
}

TEST(Host, RefusesALibraryThatIsNotARegularFile)
{
    auto const folder = std::filesystem::temp_directory_path() / ("corvane-host-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    auto const pipe = folder / "library.so";
    ASSERT_EQ(mkfifo(pipe.c_str(), S_IRUSR | S_IWUSR), 0);
    // Opening a FIFO that has no writer blocks and /dev/zero never ends, so a host that read
    // before checking the file type would hang until RunHost's timeout.
    for (auto const& path : {pipe, folder, std::filesystem::path("/dev/zero")}) {
        auto const result = RunHost("--library '" + path.string() + "' classes");
        EXPECT_NE(result.status, 0) << path;
        EXPECT_THAT(result.output, HasSubstr(path.string() + " is not a regular file")) << path;
    }
    std::filesystem::remove_all(folder);
}

/// Another process swaps the library's path between a copy of it and a FIFO: the host loads what it opened and
/// checked, or refuses the FIFO, and never waits on it.
TEST(Host, LoadsTheLibraryThatItCheckedWhileThePathIsSwapped)
{
    auto const folder = std::filesystem::temp_directory_path() / ("corvane-swap-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    auto const path = folder / "library.so";
    std::filesystem::copy_file(COMMAND_LIBRARY, path);
    pid_t const swapper = fork();
    if (swapper == 0) {
        auto const fifo = (folder / "fifo").string();
        auto const copy = (folder / "copy.so").string();
        // The loop below has no end, so the kernel must stop this child if the test dies before it
        // reaches kill.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        auto const kept = (folder / "kept.so").string();
        std::filesystem::copy_file(COMMAND_LIBRARY, kept);
        // Each for as long as the other, whatever a copy of the library costs.
        while (true) {
            mkfifo(fifo.c_str(), 0644);
            // rename replaces the path in one step, so the host finds a library or a FIFO there,
            // never a missing file.
            rename(fifo.c_str(), path.c_str());
            usleep(2000);
            // A hard link costs no copying. The rename uses up copy.so and leaves kept.so for the
            // next turn.
            link(kept.c_str(), copy.c_str());
            rename(copy.c_str(), path.c_str());
            usleep(2000);
        }
    }
    int loaded = 0;
    for (int start = 0; start < 40; ++start) {
        auto const result = RunHost("--library '" + path.string() + "' classes");
        // timeout exits with 124 when it has to end the host, and pclose returns that as a wait
        // status that needs unpacking.
        EXPECT_NE(WEXITSTATUS(result.status), 124) << "the host waited on the FIFO";
        loaded += result.status == 0;
        if (result.status != 0) {
            EXPECT_THAT(result.output, HasSubstr("cannot load the command library")) << result.output;
        }
    }
    // The child must be gone before the folder is removed, or it would go on creating files in it.
    kill(swapper, SIGKILL);
    waitpid(swapper, nullptr, 0);
    EXPECT_GT(loaded, 0);
    std::filesystem::remove_all(folder);
}

TEST(Library, ItsClassesAreRegisteredOnlyWhileItIsLoaded)
{
    auto const platformClasses = Kernel::ClassProperties::GetAll();
    // The second round shows that the classes can be registered again after an unload.
    for (int round = 0; round < 2; ++round) {
        void* const library = dlopen(COMMAND_LIBRARY, RTLD_NOW);
        ASSERT_TRUE(library) << dlerror();
        EXPECT_TRUE(Kernel::ClassProperties::Find("UGNC"_tag));
        for (auto const* properties : Kernel::ClassProperties::GetAll()) {
            // Classes that create no object are passed over.
            if (auto const object = properties->CreateObject()) {
                EXPECT_EQ(object->GetObjectClassProperties(), properties) << properties->GetName();
            }
        }
        dlclose(library);
        EXPECT_EQ(Kernel::ClassProperties::GetAll(), platformClasses);
    }
}

} // namespace
