#pragma once

#include "platform/document/DocumentController.h"
#include "platform/document/StoryVisitor.h"

/// Finds a document's tables of contents.
class CORVANE_API TocVisitor : public StoryVisitor
{
public:
    /// For each table, in document order, a selection of its text without the break that ends it.
    static std::vector<Kernel::Counted<Selection const>> FindTocs(DocumentController const& controller);

    /// The attribute of the table in which the selected text begins; empty when it begins in none.
    static Kernel::Counted<Story::TocAtt const> GetToc(Selection const* selection);

private:
    void ReceiveStory(TextNode& node) override;

    std::vector<Kernel::Counted<Selection const>> m_tocs;
};
