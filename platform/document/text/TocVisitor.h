#pragma once

#include "platform/document/DocumentController.h"
#include "platform/document/text/StoryVisitor.h"

/// Finds a document's tables of contents.
class CORVANE_API TocVisitor : public StoryVisitor
{
public:
    /// A table, the frame through which its story is met, and its text without the break that ends it.
    struct Table
    {
        Kernel::Counted<TextNode> node;
        Kernel::Counted<Story::TocAtt const> toc;
        Story::SelectionRange range;
    };

    /// For each table, in document order, a selection of its text without the break that ends it.
    static std::vector<Kernel::Counted<Selection const>> FindTocs(DocumentController const& controller);
    /// The same tables, with their frames and attributes.
    static std::vector<Table> FindTables(DocumentController const& controller);
    /// The first table of the node's story that has that attribute, as a selection; empty when there is none.
    static Kernel::Counted<Selection const> FindTable(TextNode& node, Story::TocAtt const* toc);

    /// The attribute of the table in which the selected text begins; empty when it begins in none.
    static Kernel::Counted<Story::TocAtt const> GetToc(Selection const* selection);

private:
    void ReceiveStory(TextNode& node) override;

    std::vector<Table> m_tables;
};
