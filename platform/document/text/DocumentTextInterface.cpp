/*
 * Hands out the index marks of a document's stories from a cache, and writes and reads what the
 * document keeps for its text. Saving and loading pair up by tag. The cached marks are not
 * written, so they are built again on demand.
 */
#include "platform/document/text/DocumentTextInterface.h"

#include "platform/document/text/IndexPreview.h"
#include "platform/document/text/StoryVisitor.h"
#include "platform/kernel/Properties.h"

Kernel::Counted<IndexPreview const> DocumentTextInterface::GetIndexMarks()
{
    // Only stories with glyphs without a character can hold marks.
    auto const stories = StoryVisitor::FindStories(*CachedInterfaceCast<Node>(this), RegisteredKind::TextWithObjects);
    // The stories are looked up on each call; a cache that is still current saves only the pass
    // over their glyphs.
    if (!m_indexPreview || !m_indexPreview->IsCurrent(stories))
        m_indexPreview = Kernel::MakeCounted<IndexPreview>(stories);
    return m_indexPreview;
}

void DocumentTextInterface::SaveText(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "CFld"_tag, m_customFields);
    SaveObjectProperty(out, "Indx"_tag, m_index);
    SaveObjectProperty(out, "TSty"_tag, m_styleSheet);
    SaveClassProperty(out, "LStr"_tag, m_strings);
    out.SaveTypes("CpCt"_tag, m_counterTypes);
}

bool DocumentTextInterface::LoadText(Kernel::InSerialiser const& in)
{
    LoadObjectProperty(in, "CFld"_tag, m_customFields);
    LoadObjectProperty(in, "Indx"_tag, m_index);
    LoadObjectProperty(in, "TSty"_tag, m_styleSheet);
    LoadClassProperty(in, "LStr"_tag, m_strings);
    std::vector<Kernel::String> counterTypes;
    in.LoadTypes("CpCt"_tag, counterTypes);
    m_counterTypes.insert(counterTypes.begin(), counterTypes.end());
    // The getters dereference these three handles, so a load that leaves one of them empty has to
    // fail.
    return m_customFields && m_index && m_styleSheet;
}
