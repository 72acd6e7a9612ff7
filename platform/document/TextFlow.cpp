#include "platform/document/TextFlow.h"

#include "platform/document/TextNode.h"
#include "platform/kernel/Properties.h"

CORVANE_REGISTER(TextFlow, "@TFl"_tag);

void TextFlow::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "Stry"_tag, m_story);
    SaveTagging(out);
}

TextFlow::TextFlow(Kernel::Counted<Story::Story> story) : m_story(std::move(story))
{
    if (m_story)
        m_story->SetWatcher(this);
}

TextFlow::~TextFlow()
{
    if (m_story && m_story->GetWatcher() == this)
        m_story->SetWatcher(nullptr);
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
    if (m_story && m_story->GetWatcher() == this)
        m_story->SetWatcher(nullptr);
    LoadObjectProperty(in, "Stry"_tag, m_story);
    if (m_story)
        m_story->SetWatcher(this);
    LoadTagging(in);
    return m_story && !in.IsExisting(m_story);
}
