/*
 * Applies one formatting delta to each selected range of a node's story, and stores that delta
 * ahead of the StoryEditCommand data.
 */
#include "platform/stock/FormatTextCommand.h"

#include "platform/kernel/Properties.h"

CORVANE_REGISTER(FormatTextCommand, "@FmT"_tag);

void FormatTextCommand::EditStory(TextNode& node, Story::Selection const& selected)
{
    // The constructor allows a null delta; returning here leaves the story untouched and avoids
    // dereferencing it below.
    if (!m_delta)
        return;
    auto& story = node.GetMutableStory();
    for (auto const& range : selected.GetRanges())
        story.FormatText(story.WithClosingBreak(range), *m_delta);
}

void FormatTextCommand::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "@Dlt"_tag, m_delta);
    StoryEditCommand::Save(out);
}

bool FormatTextCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    LoadObjectProperty(in, "@Dlt"_tag, m_delta);
    return StoryEditCommand::Load(in, store, version);
}
