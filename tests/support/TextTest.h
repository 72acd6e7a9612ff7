#pragma once

#include "platform/document/selection/TextSelection.h"
#include "tests/support/DocumentTest.h"

/// A test on a document with text. Stories are written as in "a{guid} b[Topic]": a custom field and an index mark.
class TextTest : public DocumentTest
{
protected:
    /// Adds a frame to the spread. The topics of its marks must be in the index.
    Counted<FrameTextNode> AddText(std::string_view markup, Kernel::RectT<double> const& rect = {0, 0, 500, 200},
                                   int columns = 1);
    static std::string Markup(TextNode const& node);

    Counted<Selection const> SelectRanges(Counted<TextNode> const& node, std::vector<Story::SelectionRange> ranges);
    /// Those of the document's selection.
    std::vector<Story::SelectionRange> SelectedRanges() const;
};
