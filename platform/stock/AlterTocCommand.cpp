/*
 * Rebuilds one table of contents from a named TOC style. EditStory derives the settings from the
 * style sheet, obtains the entries as plain text, replaces the table's text where it differs and
 * then marks the paragraphs with the settings. Commands run together can share a cache of entries
 * through a weak pointer, so that the stories are searched once for each list of heading styles.
 */
#include "platform/stock/AlterTocCommand.h"

#include "platform/document/notifications/TextNotifications.h"
#include "platform/document/text/TocVisitor.h"
#include "platform/kernel/Properties.h"
#include "platform/story/Outline.h"

#include <algorithm>

CORVANE_REGISTER(AlterTocCommand, "@AlT"_tag);

namespace {

Story::TocAtt GetUsualSettings(Kernel::String const& styleName)
{
    return {styleName, {"Heading 1", "Heading 2"}};
}

Kernel::Counted<Story::TocAtt> MakeTocAtt(Story::StyleSheet const& sheet, Kernel::String const& styleName)
{
    auto const style = sheet.GetStyle(styleName);
    auto const delta = style ? Story::GetTocStyleDeltaFromDelta(style->GetDelta()) : nullptr;
    // Cloned because the name is set on the result, which must not alter the settings held by the
    // style. A missing style, or one without TOC settings, falls back to the usual ones.
    auto toc = delta ? delta->GetTocAtt()->Clone() : GetUsualSettings(styleName).Clone();
    toc->SetTocStyleName(styleName);
    return toc;
}

/// One paragraph for each heading, without a break after the last.
Kernel::String ListHeadings(DocumentNode& document, Story::TocAtt const& toc)
{
    std::vector<Kernel::String> styles = toc.GetHeadingStyles();
    // The binary search below needs sorted names, and a style named twice would list its headings
    // twice.
    std::ranges::sort(styles);
    styles.erase(std::unique(styles.begin(), styles.end()), styles.end());
    Kernel::String entries;
    std::vector<Story::SelectionRange> headings;
    // Paragraphs of no named style are headings only for a table that lists those, which every story may hold.
    auto const stories = std::ranges::binary_search(styles, Kernel::String())
                             ? StoryVisitor::FindStories(document)
                             : StoryVisitor::FindStories(document, Story::Landmark::Headings);
    for (auto const& node : stories) {
        auto const outline = node->GetStory().GetOutline();
        headings.clear();
        for (auto const& style : styles) {
            if (auto const found = outline->paragraphsByStyle.find(style); found != outline->paragraphsByStyle.end())
                headings.insert(headings.end(), found->second.begin(), found->second.end());
        }
        // The headings were collected style by style. With one style at 0 and 50 and another at
        // 20, they arrive as 0, 50, 20 and are listed as 0, 20, 50, in the order of the text.
        std::ranges::sort(headings, {}, &Story::SelectionRange::begin);
        for (auto const& range : headings) {
            // The range includes the paragraph's own break, which is cut off: 0 to 8 is read as 0
            // to 7. The line break appended below separates the entries instead.
            Story::StoryRange const heading(node->GetStory(), {range.begin, range.end - 1});
            entries += heading.GetString(Story::IoFormat::SingleLine, &document.GetCustomFieldSource()) + '\n';
        }
    }
    // Calling pop_back on an empty string is undefined, and a document without matching headings
    // gives one.
    if (!entries.empty())
        entries.pop_back();
    return entries;
}

} // namespace

Kernel::Counted<AlterTocCommand> AlterTocCommand::MakeApplyTocStyle(Story::TocAtt const* toc, Kernel::String styleName,
                                                                    DocumentController const& controller)
{
    for (auto const& table : TocVisitor::FindTables(controller)) {
        // Compares addresses, not settings, so the caller must pass the very object that the table
        // holds.
        if (table.toc == toc)
            return MakeApplyTocStyle(TocVisitor::FindTable(*table.node, toc), std::move(styleName));
    }
    return nullptr;
}

Kernel::Counted<AlterTocCommand> AlterTocCommand::MakeApplyTocStyle(Kernel::Counted<Selection const> table,
                                                                    Kernel::String styleName)
{
    return table ? new AlterTocCommand(std::move(table), std::move(styleName)) : nullptr;
}

Kernel::Counted<Story::Style const> AlterTocCommand::MakeTocStyle(Kernel::String const& name)
{
    return Kernel::MakeCounted<Story::Style>(name, Story::Style::Type::Toc,
                                             Kernel::MakeCounted<Story::TocStyleDelta>(GetUsualSettings(name)));
}

void AlterTocCommand::EditStory(TextNode& node, Story::Selection const& selected)
{
    auto const document = GetDocumentController()->GetDocument();
    auto const toc = MakeTocAtt(document->GetTextStyleSheet(), m_styleName);
    auto& story = node.GetMutableStory();

    auto table = selected.GetMaxRange();
    // Equal text is not replaced, so reapplying a style to a current table only formats it. After
    // a replacement the range is the new one, which the formatting below depends on.
    if (auto const entries = GetEntries(*document, *toc); entries != table.GetString())
        table = story.ReplaceText(table, Story::GlyphString(entries));
    // The entries end without a break, so the last paragraph uses the one that follows the table
    // in the story. A table at 10 to 40 is formatted from 10 to 41 to include it.
    Story::StoryRange const withLastBreak(story, {table.GetIndices().begin, table.GetIndices().end + 1});
    story.FormatText(withLastBreak, *Story::MakeDelta(Story::ParagraphAtt::Object::Toc, toc));
}

Kernel::String AlterTocCommand::GetEntries(DocumentNode& document, Story::TocAtt const& toc) const
{
    // Locking keeps the cache alive during this call. If none was shared, or its owner has let go
    // of it, the headings are simply searched again.
    auto const listings = m_listings.lock();
    if (!listings)
        return ListHeadings(document, toc);
    // The key is the list as the settings give it, before ListHeadings sorts it: the same styles
    // in another order make a second entry with equal text.
    if (auto const found = listings->find(toc.GetHeadingStyles()); found != listings->end())
        return found->second;
    auto entries = ListHeadings(document, toc);
    listings->emplace(toc.GetHeadingStyles(), entries);
    return entries;
}

void AlterTocCommand::Notify(Kernel::NotificationList& notifications)
{
    StoryEditCommand::Notify(notifications);
    if (!m_followedByOthers)
        Append<TocsChangedNotification>(notifications, GetDocumentController(), IsPreview());
}

void AlterTocCommand::Save(Kernel::OutSerialiser& out) const
{
    // The shared cache is not stored, so a loaded command searches the headings itself.
    out.SaveType("Styl"_tag, m_styleName);
    out.SaveType("Foll"_tag, m_followedByOthers);
    StoryEditCommand::Save(out);
}

bool AlterTocCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    in.LoadType("Styl"_tag, m_styleName);
    in.LoadType("Foll"_tag, m_followedByOthers);
    return StoryEditCommand::Load(in, store, version);
}
