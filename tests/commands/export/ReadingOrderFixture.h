/*
 * Builds small documents from strings of one-letter names and reads the reading order back as
 * text, so that a test can state the layout before and after a command in a few letters. Build
 * adds the nodes and group records, Find turns names into the collectors that a command takes, and
 * Order or CheckedNames gives the result. These readers ask the controller anew at each call, so
 * they show the state after the last step. Expect and ExpectRoundTrip undo what they ran, which
 * lets a test try many commands on one layout.
 */
#pragma once

#include "commands/export/ExportNotifications.h"
#include "tests/support/TextTest.h"

#include <cctype>
#include <cstring>
#include <limits>
#include <map>

/// Nodes have small letters and groups capitals: "Gabc" is a group with three members, and "" a gap in the numbers.
struct ReadingOrderFixture : TextTest
{
    // The first letter of an entry gets NoExportNumber as its sequence number, and the others
    // count on from there. As that constant is -1, "Gabc" as the second entry makes G article 1
    // with no sequence number, then a 0, b 1 and c 2.
    void Build(Strings const& articles, std::string_view unnumbered = "")
    {
        for (int number = 0; number < std::ssize(articles); ++number) {
            int sequence = NoExportNumber;
            for (char const name : articles[number]) {
                auto const article = std::isupper(name) ? AddRecord(number) : AddNode(name);
                article->SetName({name});
                article->SetArticleIndex(number);
                article->SetSequenceIndex(sequence++);
            }
        }
        for (char const name : unnumbered)
            AddNode(name)->GetNodes().front()->SetIncludeUntagged(true);
    }

    Counted<ExportArticleCollector> AddNode(char name)
    {
        auto const article = MakeCounted<ExportArticleCollector>(AddRectangle(spread, {name}));
        article->SetName({name});
        return article;
    }

    Counted<ExportArticleCollector> AddRecord(int number)
    {
        document->SetArticle(number, MakeCounted<ExportArticle>());
        return MakeCounted<ExportArticleCollector>(document->GetArticle(number));
    }

    // The result follows the order of the names and repeats a name that is given twice. An unknown
    // name throws from at().
    ExportArticleList Find(std::string_view names) const
    {
        std::map<std::string, Counted<ExportArticleCollector>> all;
        for (auto const& article : controller->GetExportArticles()) {
            all[article->GetName()] = article;
            for (auto const& member : article->Unpack())
                all[member->GetName()] = member;
        }
        ExportArticleList found;
        for (char const name : names)
            found.push_back(all.at({name}));
        return found;
    }

    /// As in "0x 1G(a0 b1)". A single article shows a sequence number only if it wrongly has one.
    std::string Order() const
    {
        std::string text;
        for (auto const& article : controller->GetExportArticles()) {
            text +=
                (text.empty() ? "" : " ") + std::to_string(article->GetArticleIndex(*controller)) + article->GetName();
            std::string members;
            for (auto const& member : article->Unpack()) {
                if (article->GetArticle() || member->GetSequenceIndex() != NoExportNumber)
                    members +=
                        (members.empty() ? "" : " ") + member->GetName() + std::to_string(member->GetSequenceIndex());
            }
            text += article->GetArticle() || !members.empty() ? "(" + members + ")" : "";
        }
        return text;
    }

    void Expect(Counted<DocumentCommand> const& command, std::string const& order)
    {
        // This has to leave the command executed, since the order is compared before the Undo that
        // restores the layout for the next call.
        CheckLifeCycle(command);
        EXPECT_EQ(Order(), order);
        EXPECT_EQ(NotificationNames(), Strings{"ExportArticlesChanged"});
        Undo();
    }

    /// The names alone, as Build takes them. Numbers must count up from 0, and sequence numbers must rise.
    Strings CheckedNames() const
    {
        Strings names;
        for (auto const& article : controller->GetExportArticles()) {
            EXPECT_EQ(article->GetArticleIndex(*controller), std::ssize(names));
            EXPECT_EQ(article->GetSequenceIndex(), NoExportNumber);
            names.push_back(article->GetName());
            int last = NoExportNumber;
            for (auto const& member : article->GetArticle() ? article->Unpack() : ExportArticleList()) {
                // The exchange hands the old value to the comparison and stores the new one. As
                // last starts at NoExportNumber, a first member without a number fails too, while
                // a gap such as 0, 2 passes.
                EXPECT_GT(member->GetSequenceIndex(), std::exchange(last, member->GetSequenceIndex()));
                names.back() += member->GetName();
            }
        }
        return names;
    }

    void ExpectRoundTrip(Counted<DocumentCommand> const& command, Strings const& expected, std::string const& before)
    {
        Execute(command);
        // A failed ASSERT returns at once and skips the Undo, so a caller has to stop as well,
        // with ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(CheckedNames(), expected);
        auto const after = Order();
        Undo();
        ASSERT_EQ(Order(), before);
        Redo();
        ASSERT_EQ(Order(), after);
        Undo();
    }

    /// Loads a command of the class from damaged lists and extreme numbers under the tags of the family's commands, and
    /// runs it back and forth: the reading order must stay as it was.
    void ExpectDamagedFieldsLoseNoArticle(Kernel::ClassProperties const* commandClass)
    {
        auto const before = Order();
        constexpr int huge = std::numeric_limits<int>::max();
        auto const command = LoadWithFields(commandClass, [&](Kernel::OutSerialiser& out) {
            for (auto const tag : {"artc"_tag, "arts"_tag, "unsq"_tag})
                SaveObjectArrayProperty(out, tag, ExportArticleList(3));
            for (auto const tag : {"idx."_tag, "trgt"_tag, "insp"_tag, "prnt"_tag, "posn"_tag})
                out.SaveType(tag, huge);
            // Read as sequence maps, this claims a huge count of groups, the first being group 1
            // with a huge count of pairs, but only one more number follows.
            out.SaveTypes("seqm"_tag, std::vector{huge, 1, huge, 5});
            out.SaveTypes("ohds"_tag, std::vector{true});
        });
        // A loaded command counts as already executed, so Undo comes first. The walk also ends on
        // Undo, where the order has to match the start.
        for (auto const step : {&Command::Undo, &Command::Redo, &Command::Undo, &Command::Do, &Command::Undo})
            (*command.*step)();
        EXPECT_EQ(Order(), before) << commandClass->GetName();
    }
};
