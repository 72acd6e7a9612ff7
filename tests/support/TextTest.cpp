/*
 * Turns markup into stories and stories back into markup, so that tests can write and compare text
 * with fields and index marks as plain strings. The selection helpers go through the controller,
 * as the document's own selection.
 */
#include "tests/support/TextTest.h"

#include "platform/story/IndexMarkGlyph.h"

Counted<FrameTextNode> TextTest::AddText(std::string_view markup, Kernel::RectT<double> const& rect, int columns)
{
    Story::GlyphString text;
    // Each turn takes the text up to a bracket and the glyph within: "a{g} b" appends "a" and the
    // field g, and leaves " b". Every opening bracket needs its closing one, and they cannot be
    // nested.
    for (std::size_t open; (open = markup.find_first_of("{[")) != markup.npos;) {
        auto const close = markup.find_first_of("}]");
        std::string const name(markup.substr(open + 1, close - open - 1));
        text.Append(markup.substr(0, open));
        if (markup[open] == '{')
            text.Append(MakeCounted<Story::CustomFieldGlyph>(name));
        else
            text.Append(MakeCounted<Story::IndexMarkGlyph>(document->GetIndex().FindTopicByName(name)));
        markup.remove_prefix(close + 1);
    }
    auto frame = Add(spread, MakeCounted<FrameTextNode>(rect, columns), "text");
    frame->SetText(text.Append(markup));
    return frame;
}

std::string TextTest::Markup(TextNode const& node)
{
    std::string markup;
    for (std::size_t index = 0; index < node.GetStory().GetLength(); ++index) {
        auto const& glyph = node.GetStory().GetGlyph(index);
        // A mark is written with its topic's parents, so a nested topic reads back longer than the
        // name AddText looked up.
        if (auto const* const field = CachedInterfaceCast<Story::CustomFieldGlyph>(&glyph))
            markup += '{' + field->GetCustomFieldGuid() + '}';
        else if (auto const* const mark = CachedInterfaceCast<Story::IndexMarkGlyph>(&glyph))
            markup += '[' + mark->GetTopic()->GetNameWithParents() + ']';
        else
            markup += Kernel::ToUtf8(glyph.GetText(nullptr));
    }
    return markup;
}

Counted<Selection const> TextTest::SelectRanges(Counted<TextNode> const& node,
                                                std::vector<Story::SelectionRange> ranges)
{
    controller->SetSelection(SelectText(node, std::move(ranges)));
    return controller->GetSelection();
}

std::vector<Story::SelectionRange> TextTest::SelectedRanges() const
{
    // A selection without a story or without text in it gives an empty list.
    auto const* const item = GetFirstStoryItem(controller->GetSelection());
    auto const* const text = item ? GetTextSubSelection(*item) : nullptr;
    return text ? text->GetRanges() : std::vector<Story::SelectionRange>();
}
