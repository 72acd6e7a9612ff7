/*
 * Gives one entry for each export command listed in ExportMakers, pairing the command class with a
 * function that draws its constructor arguments from the Chooser. The helpers read the articles,
 * groups and their numbers at the moment of the draw, so the arguments follow whatever earlier
 * steps have done to the document. Some numbers are drawn on purpose from just outside the range
 * in use, and some objects are replaced by null, so that commands meet refusals as well as
 * ordinary work.
 */
#include "commands/export/AddCssFileCommand.h"
#include "commands/export/AddExportArticleCommand.h"
#include "commands/export/DeleteExportArticleCommand.h"
#include "commands/export/ExportStoryCommand.h"
#include "commands/export/MoveExportArticlesCommand.h"
#include "commands/export/RemoveCssFileCommand.h"
#include "commands/export/RenameExportArticleCommand.h"
#include "commands/export/ReparentExportArticlesCommand.h"
#include "commands/export/SetDocumentAccessibilityMetadataCommand.h"
#include "commands/export/SetEPubCoverInfoCommand.h"
#include "commands/export/SetExportArticleIncludeUntaggedCommand.h"
#include "commands/export/SetHideExportArticleFromReaderCommand.h"
#include "tests/support/CommandCatalogueFamilies.h"

namespace Testing {
namespace {

/// The single articles, the groups and their members.
ExportArticleList GetArticlesAndMembers(Chooser const& c)
{
    // A group is listed ahead of the members that Unpack gives for it, so a command can be handed
    // a group, one of its members, or both at once.
    ExportArticleList all;
    for (auto const& article : c.GetController().GetExportArticles()) {
        all.push_back(article);
        if (article->GetArticle())
            std::ranges::copy(article->Unpack(), std::back_inserter(all));
    }
    return all;
}

/// Now and then one that no article has.
int ChooseArticleNumber(Chooser& c)
{
    // With three articles the bounds are -1 and 3, one step beyond the positions 0 to 2 on either
    // side. With no articles they are -1 and 0, so the range still holds.
    return c.Between(-1, static_cast<int>(c.GetController().GetExportArticles().size()));
}

/// Mostly that of a group.
int ChooseGroupNumber(Chooser& c)
{
    // Starting with one article number keeps the list from being empty in a document without
    // groups. With four groups there are five entries, four of them real keys.
    std::vector<int> numbers{ChooseArticleNumber(c)};
    for (auto const& group : c.GetDocument().GetArticles())
        numbers.push_back(group.first);
    return c.OneOf(numbers);
}

} // namespace

Makers ExportMakers()
{
    using namespace Commands;
    return {
        Maker<AddCssFileCommand>([](Chooser& c) {
            // A copy, so the new file joins the candidates without touching the document. A file
            // that the document has already can be drawn too.
            auto files = c.GetDocument().GetCssFiles();
            files.push_back(MakeCounted<EPub::CSSFile>(c.Name(), "h1 {}"));
            return std::tuple{c.OneOf(files)};
        }),
        Maker<AddExportArticleCommand>([](Chooser& c) { return std::tuple{ChooseArticleNumber(c)}; }),
        Maker<DeleteExportArticleCommand>([](Chooser& c) { return std::tuple{ChooseGroupNumber(c)}; }),
        // Without a path it writes no file.
        Maker<ExportStoryCommand>([](Chooser& c) {
            return std::tuple{c.Select<FrameTextNode>(), ""};
        }),
        Maker<MoveExportArticlesCommand>([](Chooser& c) {
            return std::tuple{c.SomeOf(GetArticlesAndMembers(c)), ChooseArticleNumber(c)};
        }),
        Maker<RemoveCssFileCommand>([](Chooser& c) { return std::tuple{c.Between(0, 2)}; }),
        Maker<RenameExportArticleCommand>([](Chooser& c) {
            return std::tuple{c.OneOf(GetArticlesAndMembers(c)), c.Name()};
        }),
        Maker<ReparentExportArticlesCommand>([](Chooser& c) {
            // The articles and the target group are drawn independently, so nothing here keeps a
            // group from being told to move into itself.
            return std::tuple{c.SomeOf(GetArticlesAndMembers(c)), ChooseGroupNumber(c), c.Between(-1, 4)};
        }),
        Maker<SetDocumentAccessibilityMetadataCommand>([](Chooser& c) {
            auto const metadata = MakeCounted<EPub::AccessibilityMetadata>();
            metadata->summary = c.Name();
            metadata->features = {c.Name()};
            // The names are drawn before this choice, so a null uses up as many draws as real
            // metadata does.
            return std::tuple{c.OneIn(4) ? nullptr : metadata};
        }),
        Maker<SetEPubCoverInfoCommand>([](Chooser& c) {
            auto const cover = MakeCounted<EPubCoverInfo>();
            // A size of 0 gives a cover with a description but no image data.
            cover->image.resize(c.Between(0, 8));
            cover->description = c.Name();
            return std::tuple{c.OneIn(4) ? nullptr : cover};
        }),
        Maker<SetExportArticleIncludeUntaggedCommand>([](Chooser& c) {
            return std::tuple{c.Flag(), c.Select()};
        }),
        Maker<SetHideExportArticleFromReaderCommand>([](Chooser& c) {
            return std::tuple{c.SomeOf(GetArticlesAndMembers(c)), c.Flag()};
        }),
    };
}

} // namespace Testing
