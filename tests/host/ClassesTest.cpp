#include "platform/kernel/Serialisable.h"
#include "platform/kernel/Stream.h"
#include "tests/host/HostProcess.h"

#include <gmock/gmock.h>

#include <dlfcn.h>
#include <sys/stat.h>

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
    for (auto const& path : {pipe, folder, std::filesystem::path("/dev/zero")}) {
        auto const result = RunHost("--library '" + path.string() + "' classes");
        EXPECT_NE(result.status, 0) << path;
        EXPECT_THAT(result.output, HasSubstr(path.string() + " is not a regular file")) << path;
    }
    std::filesystem::remove_all(folder);
}

TEST(Library, ItsClassesAreRegisteredOnlyWhileItIsLoaded)
{
    auto const platformClasses = Kernel::ClassProperties::GetAll();
    for (int round = 0; round < 2; ++round) {
        void* const library = dlopen(COMMAND_LIBRARY, RTLD_NOW);
        ASSERT_TRUE(library) << dlerror();
        EXPECT_TRUE(Kernel::ClassProperties::Find("UGNC"_tag));
        for (auto const* properties : Kernel::ClassProperties::GetAll()) {
            if (auto const object = properties->CreateObject()) {
                EXPECT_EQ(object->GetObjectClassProperties(), properties) << properties->GetName();
            }
        }
        dlclose(library);
        EXPECT_EQ(Kernel::ClassProperties::GetAll(), platformClasses);
    }
}

} // namespace
