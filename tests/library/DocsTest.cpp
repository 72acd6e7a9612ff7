#include "platform/kernel/Serialisable.h"
#include "platform/kernel/Stream.h"

#include <gmock/gmock.h>

#include <regex>

namespace {

/// The identifier and class of each row of the page's tables, as "`SMaD` `SetMarkAsDecorationCommand`".
std::vector<std::string> ListedClasses(std::string const& page)
{
    static std::regex const row(R"(\n\| (`[^`]+`) \| (`[^`]+`) \|)");
    std::vector<std::string> listed;
    for (std::sregex_iterator match(page.begin(), page.end(), row), end; match != end; ++match)
        listed.push_back((*match)[1].str() + ' ' + (*match)[2].str());
    return listed;
}

TEST(Docs, TheCommandsPageListsEveryRegisteredClassOnce)
{
    std::vector<std::string> registered;
    for (auto const* const type : Kernel::ClassProperties::GetAll()) {
        auto const uid = ToString(type->GetClassUID());
        if (uid.front() != '@')
            registered.push_back('`' + uid + "` `" + type->GetName() + '`');
    }
    auto const page = Kernel::File::ReadAll(DOCS_FOLDER "/commands.md").value();
    EXPECT_THAT(ListedClasses(std::string(page.begin(), page.end())), testing::UnorderedElementsAreArray(registered));
}

} // namespace
