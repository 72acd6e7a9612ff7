/*
 * Collects a selection for each run of paragraphs that share a table-of-contents attribute, and
 * looks up that attribute for a given selection.
 */
#include "platform/document/TocVisitor.h"

#include "platform/document/TextSelection.h"

std::vector<Kernel::Counted<Selection const>> TocVisitor::FindTocs(DocumentController const& controller)
{
    TocVisitor visitor;
    visitor.Visit(controller.GetDocument());
    return std::move(visitor.m_tocs);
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
    auto const paragraphs = node.GetStory().GetParagraphs();
    for (auto first = paragraphs.begin(); first != paragraphs.end();) {
        auto const& toc = first->atts->toc;
        // Neighbouring paragraphs with equal attributes count as one table.
        auto const next =
            std::find_if(first, paragraphs.end(), [&](auto const& each) { return each.atts->toc != toc; });
        // Two paragraphs of one table at 0 to 10 and 10 to 25 give a selection from 0 to 24.
        if (toc)
            m_tocs.push_back(SelectText(&node, {{first->range.begin, std::prev(next)->range.end - 1}}));
        first = next;
    }
}
