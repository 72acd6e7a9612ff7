#include "platform/document/Storage.h"
#include "tests/support/CommandCatalogue.h"
#include "tests/support/MixedDocument.h"

#include <gmock/gmock.h>

namespace {

TEST(Catalogue, MakesEveryClassOfTheLibraryWithoutChangingTheDocument)
{
    std::vector<std::string> registered;
    for (auto const* const type : Kernel::ClassProperties::GetAll()) {
        if (ToString(type->GetClassUID()).front() != '@')
            registered.emplace_back(type->GetName());
    }

    auto const controller = Testing::MakeMixedDocument();
    Testing::Random random;
    std::vector<std::string> made;
    for (auto const& maker : Testing::GetCommandCatalogue()) {
        auto const command = maker.Make(*controller, random);
        ASSERT_TRUE(command) << maker.type->GetName();
        EXPECT_EQ(command->GetObjectClassProperties(), maker.type);
        made.emplace_back(maker.type->GetName());
    }
    EXPECT_THAT(made, testing::UnorderedElementsAreArray(registered));
    EXPECT_TRUE(Kernel::SaveArchive(*controller->GetDocument()) ==
                Kernel::SaveArchive(*Testing::MakeMixedDocument()->GetDocument()));
}

} // namespace
