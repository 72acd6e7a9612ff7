/*
 * Loads stored commands, many of them built to be wrong, and checks that they run, are refused
 * with a LoadException or have no effect. The seed and case tests go through
 * Fuzzing::RunStoredCommand; the others build a command, save it, in one case alter its bytes, and
 * load it against the fixture's document.
 */
#include "commands/shapes/UngroupNodesCommand.h"
#include "fuzz/StoredCommands.h"
#include "platform/document/RasterNode.h"
#include "platform/stock/AddChildNodesCommand.h"
#include "platform/stock/CompoundCommand.h"
#include "tests/support/DocumentTest.h"

#include <filesystem>

namespace {

using HostileCommand = DocumentTest;

TEST(FuzzSeeds, RunOrLeaveTheDocumentAlone)
{
    auto const seeds = Fuzzing::MakeSeeds();
    // RunStoredCommand tells whether the command ran: of 100 seeds, at least 76 must.
    auto const ran = std::ranges::count_if(seeds, Fuzzing::RunStoredCommand);
    EXPECT_GT(ran, std::ssize(seeds) * 3 / 4) << "seeds that are refused lead the fuzzer nowhere";
}

// What the fuzzer once found, kept so that it stays mended.
TEST(FuzzFindings, RunOrLeaveTheDocumentAlone)
{
    int cases = 0;
    for (auto const& file : std::filesystem::directory_iterator(FUZZ_CASES_FOLDER "/commands")) {
        auto const input = Kernel::File::ReadAll(file.path().string()).value();
        EXPECT_NO_THROW(Fuzzing::RunStoredCommand(input)) << file.path().filename();
        ++cases;
    }
    // Without the count, an empty folder would pass.
    EXPECT_GT(cases, 0);
}

TEST_F(HostileCommand, CannotShareSubCommandsOnLevelAfterLevel)
{
    auto const doubled = [&](int levels) {
        // Each level holds the one below twice, so the objects grow by one a level while the paths
        // to the innermost double: 4 at two levels, 2^80 at eighty. Code that walks every path
        // would never finish, so the loader has to refuse this.
        auto command = MakeCounted<CompoundCommand>();
        for (int level = 0; level < levels; ++level) {
            auto const owner = MakeCounted<CompoundCommand>();
            owner->AddCommand(command);
            owner->AddCommand(command);
            command = owner;
        }
        return SaveCommand(*controller, *command);
    };
    EXPECT_NO_THROW(LoadCommand(*controller, doubled(2)));
    EXPECT_THROW(LoadCommand(*controller, doubled(80)), Kernel::LoadException);

    // The same through one slot, which the table of owners shows only once.
    auto bytes = doubled(1);
    // Two little-endian 32-bit numbers, 1 and 2. Setting the byte at offset 4 to 1 makes both
    // entries name slot 1.
    Kernel::Bytes const slots{1, 0, 0, 0, 2, 0, 0, 0};
    auto const found = std::search(bytes.begin(), bytes.end(), slots.begin(), slots.end());
    ASSERT_NE(found, bytes.end());
    found[4] = 1;
    EXPECT_THROW(LoadCommand(*controller, bytes), Kernel::LoadException);
}

TEST_F(HostileCommand, CannotSmuggleASubCommandPastValidation)
{
    auto const master = MakeCounted<GroupNode>();
    auto const instance = AddGroup(spread, "instance");
    instance->SetLinkMaster(master);
    Select({AddGroup(spread, "plain")});

    // The selected group has no link, so if the instance lost its own, the stored sub-command
    // would have done it.
    Execute(LoadWithFields(Commands::UngroupNodesCommand::GetTypeClassProperties(), [&](auto& out) {
        SaveObjectProperty(out, "DSmC"_tag,
                           MakeCounted<DetachSymbolCommand>(Selection::CreateWithSingleObject(instance)));
    }));
    EXPECT_TRUE(instance->IsLinked());
}

TEST_F(HostileCommand, CannotPlantAHugeBlankLayer)
{
    auto const load = [&](Counted<Node> const& node) {
        auto const add = MakeCounted<AddChildNodesCommand>(AddChildNodesOptions{}, nullptr);
        add->AddNode(node);
        LoadCommand(*controller, SaveCommand(*controller, *add));
    };
    auto const layer = [](int side) {
        return MakeCounted<RasterNode>(MakeCounted<Raster::DynamicBitmap>(side, side, Raster::Format::RGBA8));
    };
    // 4096 squared is 16777216 pixels; 16384 squared is 268435456, sixteen times as many.
    EXPECT_NO_THROW(load(layer(4096)));
    EXPECT_THROW(load(layer(16384)), Kernel::LoadException);
}

} // namespace
