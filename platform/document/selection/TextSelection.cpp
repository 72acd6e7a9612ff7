#include "platform/document/selection/TextSelection.h"

#include "platform/kernel/Properties.h"

CORVANE_REGISTER(TextSelection, "@TSl"_tag);

namespace {

bool IsTextSelection(SubSelectable const* subSelection)
{
    return CachedInterfaceCast<TextSelection>(subSelection);
}

} // namespace

void TextSelection::Save(Kernel::OutSerialiser& out) const
{
    std::vector<std::uint64_t> ends;
    for (auto const& range : m_ranges)
        ends.insert(ends.end(), {range.begin, range.end});
    out.SaveTypes("Rngs"_tag, ends);
}

bool TextSelection::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    std::vector<std::uint64_t> ends;
    in.LoadTypes("Rngs"_tag, ends);
    m_ranges.clear();
    for (std::size_t index = 0; index + 1 < ends.size(); index += 2)
        m_ranges.push_back({ends[index], ends[index + 1]});
    return true;
}

Kernel::Counted<Selection const> SelectText(Kernel::Counted<TextNode> const& node,
                                            std::vector<Story::SelectionRange> ranges)
{
    auto const item = Kernel::MakeCounted<SelectionItem>(node);
    SetTextSubSelection(*item, Kernel::MakeCounted<TextSelection>(std::move(ranges)));
    return Kernel::MakeCounted<Selection>(Selection::Items{item});
}

TextSelection const* GetTextSubSelection(SelectionItem const& item)
{
    auto const found = std::ranges::find_if(item.GetSubSelections(), IsTextSelection);
    return found != item.GetSubSelections().end() ? CachedInterfaceCast<TextSelection>(found->Get()) : nullptr;
}

void SetTextSubSelection(SelectionItem& item, Kernel::Counted<TextSelection const> const& text)
{
    auto& subSelections = item.GetSubSelections();
    auto place = std::ranges::find_if(subSelections, IsTextSelection);
    if (place != subSelections.end())
        place = subSelections.erase(place);
    if (text)
        subSelections.insert(place, text);
}

Story::Selection MakeStorySelection(SelectionItem const& item)
{
    auto const* const text = CachedInterfaceCast<StoryInterface>(item.GetSelectable());
    if (!text)
        return {};
    auto const& story = text->GetStory();
    auto const* const selected = GetTextSubSelection(item);
    return {story, selected ? selected->GetRanges() : std::vector{story.GetClientAll().GetIndices()}};
}

SelectionItem const* GetFirstStoryItem(Selection const* selection)
{
    if (selection) {
        for (auto const& item : *selection) {
            if (CachedInterfaceCast<StoryInterface>(item->GetSelectable()))
                return item;
        }
    }
    return nullptr;
}

Story::Selection MakeFirstStorySelection(Selection const* selection)
{
    auto const* const item = GetFirstStoryItem(selection);
    return item ? MakeStorySelection(*item) : Story::Selection();
}
