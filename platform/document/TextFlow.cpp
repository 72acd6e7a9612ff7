#include "platform/document/TextFlow.h"

#include "platform/kernel/Properties.h"

CORVANE_REGISTER(TextFlow, "@TFl"_tag);

void TextFlow::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "Stry"_tag, m_story);
    SaveTagging(out);
}

bool TextFlow::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    LoadObjectProperty(in, "Stry"_tag, m_story);
    LoadTagging(in);
    return m_story && !in.IsExisting(m_story);
}
