/*
 * Finds tables of contents by joining neighbouring outline paragraphs that share an attribute.
 * VisitTables does this both for a whole document, whose tables are gathered through ReceiveStory,
 * and for one attribute in one story. GetToc needs no outline: it reads the attribute of the
 * paragraph where the selection begins.
 */
#include "platform/document/text/TocVisitor.h"

#include "platform/document/selection/TextSelection.h"
#include "platform/story/Outline.h"

namespace {

/// Each table of the story in order, until the function returns true. A table is a run of paragraphs, one after the
/// other, that share one attribute.
template <class Function>
void VisitTables(TextNode& node, Function const& function)
{
    auto const outline = node.GetStory().GetOutline();
    auto const& paragraphs = outline->tocParagraphs;
    for (auto first = paragraphs.begin(); first != paragraphs.end();) {
        auto last = first;
        // A shared attribute is not enough: paragraphs at 0 to 10 and 10 to 25 form one table, but
        // one at 30 to 40 starts another, since other text lies between.
        while (std::next(last) != paragraphs.end() && std::next(last)->atts->toc == first->atts->toc &&
               std::next(last)->range.begin == last->range.end)
            ++last;
        // The last position is the closing break, so paragraphs covering 0 to 25 give the range 0
        // to 24.
        if (function(TocVisitor::Table{&node, first->atts->toc, {first->range.begin, last->range.end - 1}}))
            return;
        first = std::next(last);
    }
}

} // namespace

std::vector<TocVisitor::Table> TocVisitor::FindTables(DocumentController const& controller)
{
    TocVisitor visitor;
    // FindStories already yields each story once, so ReceiveStory is called directly, without the
    // set of visited stories.
    for (auto const& node : FindStories(*controller.GetDocument(), Story::Landmark::Tables))
        visitor.ReceiveStory(*node);
    return std::move(visitor.m_tables);
}

std::vector<Kernel::Counted<Selection const>> TocVisitor::FindTocs(DocumentController const& controller)
{
    std::vector<Kernel::Counted<Selection const>> tocs;
    for (auto const& [node, toc, range] : FindTables(controller))
        tocs.push_back(SelectText(node, {range}));
    return tocs;
}

Kernel::Counted<Selection const> TocVisitor::FindTable(TextNode& node, Story::TocAtt const* toc)
{
    Kernel::Counted<Selection const> found;
    VisitTables(node, [&](Table const& table) {
        if (table.toc == toc)
            found = SelectText(&node, {table.range});
        // True ends the walk, so a later table with the same attribute cannot replace the first.
        return found != nullptr;
    });
    return found;
}

Kernel::Counted<Story::TocAtt const> TocVisitor::GetToc(Selection const* selection)
{
    auto const text = MakeFirstStorySelection(selection);
    if (!text)
        return nullptr;
    auto const begin = text.GetMaxBegin();
    return begin.GetStory().GetParagraph(begin.GetIndex()).atts->toc;
}

void TocVisitor::ReceiveStory(TextNode& node)
{
    VisitTables(node, [&](Table table) {
        m_tables.push_back(std::move(table));
        return false;
    });
}
