/*
 * Checks the documentation's Markdown pages against the files on disk and the classes registered
 * in the running program. The link test strips code with WithoutCode, finds links by regular
 * expression and looks up each fragment among the Anchors of the linked page. The two tests of the
 * commands page read its rows through ListedClasses and compare them with strings built from
 * Kernel::ClassProperties::GetAll, once by content and once by position, so the row format there
 * and the strings built in both tests have to change together.
 */
#include "platform/kernel/Serialisable.h"
#include "platform/kernel/Stream.h"

#include <gmock/gmock.h>

#include <cctype>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

namespace {

std::string ReadPage(std::filesystem::path const& path)
{
    auto const bytes = Kernel::File::ReadAll(path.string()).value();
    return {bytes.begin(), bytes.end()};
}

/// The anchors that a page's headings give, as the pages' links name them: lower case, spaces as hyphens, and no
/// other character than letters, digits, hyphens and underscores. Headings inside fenced blocks are none.
std::set<std::string> Anchors(std::string const& page)
{
    std::set<std::string> anchors;
    bool fenced = false;
    std::istringstream lines(page);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("```"))
            fenced = !fenced;
        if (fenced || !line.starts_with('#'))
            continue;
        std::string anchor;
        // Exactly one character after the hashes is skipped as the space: "## Undo & redo" is read
        // from index 3 and gives "undo--redo", since the ampersand goes but both spaces stay. For
        // a line of hashes alone, npos + 1 wraps to 0 and the anchor comes out empty.
        for (char const each : line.substr(line.find_first_not_of('#') + 1)) {
            // The casts are needed because isalnum and tolower are undefined for negative values,
            // which UTF-8 bytes have where char is signed.
            if (std::isalnum(static_cast<unsigned char>(each)) || each == '-' || each == '_')
                anchor += static_cast<char>(std::tolower(static_cast<unsigned char>(each)));
            else if (each == ' ')
                anchor += '-';
        }
        anchors.insert(anchor);
    }
    return anchors;
}

/// The page without its fenced blocks and code spans, whose brackets are code, not links.
std::string WithoutCode(std::string const& page)
{
    std::string text;
    bool fenced = false;
    std::istringstream lines(page);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("```"))
            fenced = !fenced;
        if (fenced)
            continue;
        // A span ends with its line at the latest, so a stray backtick hides no more than the rest
        // of that line.
        bool span = false;
        for (char const each : line) {
            if (each == '`')
                span = !span;
            else if (!span)
                text += each;
        }
        text += '\n';
    }
    return text;
}

TEST(Docs, EveryLinkOfThePagesLeadsToAPageAndAHeadingThatAreThere)
{
    std::filesystem::path const docs(DOCS_FOLDER);
    std::vector<std::filesystem::path> pages{docs.parent_path() / "README.md", docs.parent_path() / "bench/README.md"};
    for (auto const& entry : std::filesystem::directory_iterator(docs)) {
        if (entry.path().extension() == ".md")
            pages.push_back(entry.path());
    }
    // Group 1 is the path and group 2 the fragment with its hash: "](commands.md#text)" gives
    // "commands.md" and "#text".
    static std::regex const link(R"(\]\(([^)#\s]*)(#[^)\s]*)?\))");
    std::size_t checked = 0;
    for (auto const& page : pages) {
        auto const text = WithoutCode(ReadPage(page));
        for (std::sregex_iterator match(text.begin(), text.end(), link), end; match != end; ++match) {
            auto const target = (*match)[1].str();
            if (target.starts_with("http"))
                continue;
            // An empty path, as in "(#text)", points into the page itself; any other is relative
            // to the folder of the page.
            auto const linked = target.empty() ? page : page.parent_path() / target;
            SCOPED_TRACE(page.filename().string() + ": " + match->str());
            EXPECT_TRUE(std::filesystem::exists(linked));
            // EXPECT_TRUE lets the loop go on, so a missing page has to be left before its
            // headings are read.
            if (!std::filesystem::exists(linked))
                continue;
            if (auto const anchor = (*match)[2].str(); !anchor.empty()) {
                EXPECT_TRUE(Anchors(ReadPage(linked)).contains(anchor.substr(1)));
            }
            ++checked;
        }
    }
    // Keeps the test from passing when the page list or the expression finds next to nothing.
    EXPECT_GT(checked, 50u);
}

/// The identifier and class of each row of the page's tables, as "`SMaD` `SetMarkAsDecorationCommand`".
std::vector<std::string> ListedClasses(std::string const& page)
{
    // Only rows whose first two cells are code spans match, which leaves out header and separator
    // rows. Matches come in page order, which the order test relies on.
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
        // Identifiers that begin with '@' are not expected on the page. The comparison below
        // counts elements, so a doubled row fails as a missing one does.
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
        // For the last section next is npos, and substr cuts the huge length at the end of the
        // page.
        auto const rows = ListedClasses(page.substr(section, next - section));
        std::vector<std::ptrdiff_t> places;
        // Positions 3, 7, 5 fail. A row that is not registered gets the position past the end, so
        // at the end of its table it passes here and is left to the test above.
        for (auto const& row : rows)
            places.push_back(std::ranges::find(registered, row) - registered.begin());
        EXPECT_TRUE(std::ranges::is_sorted(places)) << page.substr(section + 1, page.find('\n', section + 1) - section);
        section = next;
    }
}

} // namespace
