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

// A new class goes last in the class table, and so its row goes last in its family's table.
TEST(Docs, EachFamilyOfTheCommandsPageKeepsTheOrderOfTheClassTable)
{
    std::vector<std::string> registered;
    for (auto const* const type : Kernel::ClassProperties::GetAll())
        registered.push_back('`' + ToString(type->GetClassUID()) + "` `" + type->GetName() + '`');
    auto const bytes = Kernel::File::ReadAll(DOCS_FOLDER "/commands.md").value();
    std::string const page(bytes.begin(), bytes.end());
    for (std::size_t section = page.find("\n## "); section != std::string::npos;) {
        auto const next = page.find("\n## ", section + 1);
        auto const rows = ListedClasses(page.substr(section, next - section));
        std::vector<std::ptrdiff_t> places;
        for (auto const& row : rows)
            places.push_back(std::ranges::find(registered, row) - registered.begin());
        EXPECT_TRUE(std::ranges::is_sorted(places)) << page.substr(section + 1, page.find('\n', section + 1) - section);
        section = next;
    }
}

} // namespace
