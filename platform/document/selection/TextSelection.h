#pragma once

#include "platform/document/TextNode.h"
#include "platform/document/selection/Selection.h"

/// The selected ranges of a text node's story.
class CORVANE_API TextSelection : public SubSelectable
{
    CORVANE_SERIALISABLE(TextSelection)

    explicit TextSelection(std::vector<Story::SelectionRange> ranges) : m_ranges(std::move(ranges)) {}
    explicit TextSelection(std::size_t caret = 0) : m_ranges{{caret, caret}} {}

    std::vector<Story::SelectionRange> const& GetRanges() const { return m_ranges; }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    std::vector<Story::SelectionRange> m_ranges;
};

/// A selection of one node with ranges of its text.
CORVANE_API Kernel::Counted<Selection const> SelectText(Kernel::Counted<TextNode> const& node,
                                                        std::vector<Story::SelectionRange> ranges);

/// The item's first TextSelection, if any.
CORVANE_API TextSelection const* GetTextSubSelection(SelectionItem const& item);
/// Replaces that, or appends the given one. An empty handle removes it.
CORVANE_API void SetTextSubSelection(SelectionItem& item, Kernel::Counted<TextSelection const> const& text);

/// The item's selected text, which is all of it when the node is selected as an object. False for an item without a
/// story.
CORVANE_API Story::Selection MakeStorySelection(SelectionItem const& item);
/// The first item with a story, if any, and its selected text.
CORVANE_API SelectionItem const* GetFirstStoryItem(Selection const* selection);
CORVANE_API Story::Selection MakeFirstStorySelection(Selection const* selection);

inline Kernel::Counted<FrameTextNode> GetFirstFrameTextNode(Selection const* selection)
{
    return selection ? selection->GetFirstOfType<FrameTextNode>() : nullptr;
}
