/*
 * Links a story to its frames and keeps a cautious record of the landmarks that the story may
 * hold. Edits only add to the record, while Holds corrects it from the outline. SetMayHold also
 * updates the frames' registration, on which searches by kind rely. The flow watches its story
 * from the constructor or Load on, and stops in the destructor or before another Load.
 */
#include "platform/document/text/TextFlow.h"

#include "platform/document/TextNode.h"
#include "platform/kernel/Properties.h"

CORVANE_REGISTER(TextFlow, "@TFl"_tag);

TextFlow::TextFlow(Kernel::Counted<Story::Story> story) : m_story(std::move(story))
{
    if (!m_story)
        return;
    // A story that comes with text may hold anything until it is asked. An empty one holds what its closing break
    // does, whose style may be a heading's.
    if (m_story->GetLength() == 0)
        m_mayHold = FindLandmarks();
    m_story->AddWatcher(*this);
}

TextFlow::~TextFlow()
{
    if (m_story)
        m_story->RemoveWatcher(*this);
}

bool TextFlow::Holds(Story::Landmark landmark)
{
    // The record must include at least what the story holds, so a no from it is final and needs no
    // outline.
    if (!Story::Holds(m_mayHold, landmark))
        return false;
    auto const held = m_story->GetOutline()->GetLandmarks();
    // The outline settles all landmarks at once: if the record has tables and headings but the
    // outline only headings, tables are dropped here even when headings were asked for.
    if (held != m_mayHold)
        SetMayHold(held);
    return Story::Holds(held, landmark);
}

void TextFlow::OnStoryEdit(Story::Passage const& inserted)
{
    // When everything is already allowed, an edit can add nothing, so the inserted glyphs need no
    // scan.
    if (m_mayHold == Story::AllLandmarks)
        return;
    if (auto const added = Story::FindLandmarks(inserted.glyphs); (added | m_mayHold) != m_mayHold)
        SetMayHold(added | m_mayHold);
}

void TextFlow::SetMayHold(Story::Landmarks landmarks)
{
    // Exclusive or leaves what differs: going from tables and headings to headings alone leaves
    // tables, and only that registration is updated.
    auto const changed = static_cast<Story::Landmarks>(m_mayHold ^ landmarks);
    // The old value has to be noted before the assignment replaces it.
    Kernel::Rollback::Keep(this, m_mayHold);
    m_mayHold = landmarks;
    for (auto const landmark : {Story::Landmark::Tables, Story::Landmark::Headings}) {
        if (!Story::Holds(changed, landmark))
            continue;
        for (auto* const frame : m_frames)
            frame->UpdateRegistration(TextNode::GetKindOf(landmark));
    }
}

Story::Landmarks TextFlow::FindLandmarks() const
{
    Story::Landmarks held = 0;
    m_story->ForEachPiece([&](std::span<Story::FormattedGlyph const> glyphs) { held |= Story::FindLandmarks(glyphs); });
    return held;
}

std::optional<std::string> TextFlow::FindKeptFault(CheckedStories& checked) const
{
    if (!m_story->IsWatchedBy(*this))
        return "A flow is not told of its story's edits";
    // The map keeps the landmarks found for a story, so a second flow of the same story compares
    // its own record without another pass.
    auto const [story, isNew] = checked.try_emplace(m_story.Get());
    if (isNew) {
        if (!m_story->KeepsTrueCounts())
            return "A story counts other glyphs or marks and fields in its pieces than they hold";
        if (!m_story->KeepsWatchersLinked())
            return "A story's list of those that it tells of its edits does not lead back the way it leads on";
        story->second = FindLandmarks();
    }
    // An excess in the record costs only a look at the outline, but a gap would make Holds deny a
    // landmark that is there.
    if ((story->second & ~m_mayHold) != 0)
        return "A flow rules out landmarks that its story holds";
    return std::nullopt;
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
    // The old story must stop telling this flow of edits before its handle is replaced.
    if (m_story)
        m_story->RemoveWatcher(*this);
    LoadObjectProperty(in, "Stry"_tag, m_story);
    LoadTagging(in);
    // A story that another flow has outside the stream is that flow's to watch. One that the stream gives to several
    // flows is watched by each, whose frames' kinds follow it.
    if (!m_story || in.IsExisting(m_story)) {
        m_story = nullptr;
        return false;
    }
    // Nothing is known of the loaded text yet, so everything stays allowed until Holds reads the
    // outline.
    m_mayHold = Story::AllLandmarks;
    m_story->AddWatcher(*this);
    return true;
}
