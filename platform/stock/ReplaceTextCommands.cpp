#include "platform/stock/ReplaceTextCommands.h"

#include "platform/document/DocumentController.h"
#include "platform/kernel/Properties.h"
#include "platform/story/IndexMarkGlyph.h"

CORVANE_REGISTER(DeleteTextCommand, "@DlT"_tag);
CORVANE_REGISTER(ExpandFieldGlyphCommand, "@XFG"_tag);
CORVANE_REGISTER(InsertIndexMarkCommand, "@IIM"_tag);

void BaseReplaceTextCommand::Do()
{
    StoryEditCommand::Do();
    if (!m_newText.empty())
        Select(Kernel::MakeCounted<Selection>(std::exchange(m_newText, {})));
}

void BaseReplaceTextCommand::EditStory(TextNode& node, Story::Selection const& selected)
{
    std::vector<Story::SelectionRange> newRanges;
    for (auto const& range : ReplaceText(node.GetMutableStory(), selected.GetRanges()))
        newRanges.push_back(range.GetIndices());
    if (m_selectNewText == SelectNewText::Yes)
        m_newText.push_back(*SelectText(&node, std::move(newRanges))->begin());
}

Story::StoryRanges DeleteTextCommand::ReplaceText(Story::Story& story, Story::StoryRanges const& ranges)
{
    // Last first, so that the other ranges stay where they are.
    std::for_each(ranges.rbegin(), ranges.rend(), [&](auto const& range) { story.ReplaceText(range, {}); });
    return {};
}

Story::StoryRanges ExpandFieldGlyphCommand::ReplaceText(Story::Story& story, Story::StoryRanges const& ranges)
{
    auto const& source = GetDocumentController()->GetDocument()->GetCustomFieldSource();
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
        for (auto end = range->GetIndices().end; end > range->GetIndices().begin; --end) {
            if (auto const* const field = CachedInterfaceCast<Story::FieldGlyph>(&story.GetGlyph(end - 1)))
                story.ReplaceText({story, {end - 1, end}}, Story::GlyphString(field->Expand(&source)));
        }
    }
    return {};
}

Story::StoryRanges InsertIndexMarkCommand::ReplaceText(Story::Story& story, Story::StoryRanges const& ranges)
{
    if (!GetDocumentController()->GetDocument()->GetIndex().Contains(m_topic))
        return {};
    auto const place = ranges.front().GetBegin();
    auto const mark = Kernel::MakeCounted<Story::IndexMarkGlyph>(m_topic, m_styleName);
    return {story.ReplaceText({place, place}, Story::GlyphString(mark))};
}

void InsertIndexMarkCommand::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "Topc"_tag, m_topic);
    out.SaveType("Styl"_tag, m_styleName);
    BaseReplaceTextCommand::Save(out);
}

bool InsertIndexMarkCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    LoadObjectProperty(in, "Topc"_tag, m_topic);
    in.LoadType("Styl"_tag, m_styleName);
    return BaseReplaceTextCommand::Load(in, store, version);
}
