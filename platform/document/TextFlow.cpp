/*
 * Ties a story to the frames it runs through and passes on the story's changes as updates of the
 * frames' registrations. It watches the story and keeps in m_mayHold the landmarks that the story
 * might contain: edits only add to this set, and Holds narrows it to the exact one when asked.
 */
#include "platform/document/TextFlow.h"

#include "platform/document/TextNode.h"
#include "platform/kernel/Properties.h"

CORVANE_REGISTER(TextFlow, "@TFl"_tag);

TextFlow::TextFlow(Kernel::Counted<Story::Story> story) : m_story(std::move(story))
{
    if (!m_story)
        return;
    // A story that comes with text may hold anything until it is asked.
    if (m_story->GetLength() == 0)
        m_mayHold = 0;
    m_story->SetWatcher(this);
}

TextFlow::~TextFlow()
{
    // Another flow may have become the watcher since, and its link must stay.
    if (m_story && m_story->GetWatcher() == this)
        m_story->SetWatcher(nullptr);
}

bool TextFlow::Holds(Story::Landmark landmark)
{
    // A landmark missing from m_mayHold is surely absent, so the outline is only asked for when
    // the answer is in doubt.
    if (!Story::Holds(m_mayHold, landmark))
        return false;
    auto const held = m_story->GetOutline()->GetLandmarks();
    if (held != m_mayHold)
        SetMayHold(held);
    return Story::Holds(held, landmark);
}

void TextFlow::OnStoryEdit(Story::Passage const& inserted)
{
    if (m_mayHold == Story::AllLandmarks)
        return;
    // Only inserted glyphs are examined. A removed landmark stays in the set until Holds next
    // consults the outline.
    if (auto const added = Story::FindLandmarks(inserted.glyphs); (added | m_mayHold) != m_mayHold)
        SetMayHold(added | m_mayHold);
}

void TextFlow::SetMayHold(Story::Landmarks landmarks)
{
    // Holds the bits that differ. If the set goes from tables and headings to tables alone, only
    // the headings registration is updated.
    auto const changed = static_cast<Story::Landmarks>(m_mayHold ^ landmarks);
    Kernel::Rollback::Keep(this, m_mayHold);
    m_mayHold = landmarks;
    for (auto const landmark : {Story::Landmark::Tables, Story::Landmark::Headings}) {
        if (!Story::Holds(changed, landmark))
            continue;
        for (auto* const frame : m_frames)
            frame->UpdateRegistration(TextNode::GetKindOf(landmark));
    }
}

void TextFlow::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "Stry"_tag, m_story);
    SaveTagging(out);
}

void TextFlow::OnObjectGlyphsChange()
{
    for (auto* const frame : m_frames)
        frame->UpdateRegistration(RegisteredKind::TextWithObjects);
}

void TextFlow::OnListingChange()
{
    for (auto* const frame : m_frames)
        frame->UpdateRegistration(RegisteredKind::ReadingOrder);
}

bool TextFlow::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    // Must come before the handle is replaced, or the old story would go on naming this flow as
    // its watcher.
    if (m_story && m_story->GetWatcher() == this)
        m_story->SetWatcher(nullptr);
    LoadObjectProperty(in, "Stry"_tag, m_story);
    LoadTagging(in);
    // A story that another flow has is that flow's to watch.
    if (!m_story || in.IsExisting(m_story))
        return false;
    // The loaded story has not been examined, so it is taken to hold anything until Holds asks.
    m_mayHold = Story::AllLandmarks;
    m_story->SetWatcher(this);
    return true;
}
