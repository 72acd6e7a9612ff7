#include "platform/document/TextFlow.h"

#include "platform/kernel/Properties.h"

CORVANE_REGISTER(TextFlow, "@TFl"_tag);

void TextFlow::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "Stry"_tag, m_story);
}

bool TextFlow::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    LoadObjectProperty(in, "Stry"_tag, m_story);
    return m_story && !in.IsExisting(m_story);
}
