/*
 * Saves and loads the parts of a document that concern text, and hands out a preview of its index
 * marks. SaveText and LoadText work on the same members under the same tags, so a tag changed in
 * one must change in the other or its value is no longer found.
 */
#include "platform/document/DocumentTextInterface.h"

#include "platform/document/IndexPreview.h"
#include "platform/document/StoryVisitor.h"
#include "platform/kernel/Properties.h"

namespace {

constexpr Kernel::ClassUID AttsClass = "Atts"_tag;

template <class Atts>
void SaveAtts(Kernel::OutSerialiser& out, Kernel::IDTag tag, Atts const& atts)
{
    out.SaveClass(tag, AttsClass, 1, [&](Kernel::OutSerialiser& nested) { atts.Save(nested); });
}

// Fills a fresh object and only then puts it in place, since the one held is const and may have
// other holders. Without the class in the stream, the attributes stay as they were.
template <class Atts>
void LoadAtts(Kernel::InSerialiser const& in, Kernel::IDTag tag, Kernel::Counted<Atts const>& atts)
{
    if (auto const nested = in.LoadClass(tag, AttsClass)) {
        auto const loaded = Kernel::MakeCounted<Atts>();
        loaded->Load(*nested);
        atts = loaded;
    }
}

} // namespace

Kernel::Counted<IndexPreview const> DocumentTextInterface::GetIndexMarks()
{
    auto const stories = StoryVisitor::FindStories(*CachedInterfaceCast<Node>(this));
    // A preview is made again only when it no longer matches the stories found now. One handed out
    // earlier lives on with its holder.
    if (!m_indexPreview || !m_indexPreview->IsCurrent(stories))
        m_indexPreview = Kernel::MakeCounted<IndexPreview>(stories);
    return m_indexPreview;
}

void DocumentTextInterface::SaveText(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "CFld"_tag, m_customFields);
    SaveObjectProperty(out, "Indx"_tag, m_index);
    SaveObjectProperty(out, "TSty"_tag, m_styleSheet);
    // Both default attributes are dereferenced, so neither may be null when saving.
    SaveAtts(out, "DfGl"_tag, *m_defaults.glyphAtts);
    SaveAtts(out, "DfPa"_tag, *m_defaults.paragraphAtts);
    SaveClassProperty(out, "LStr"_tag, m_strings);
    out.SaveTypes("CpCt"_tag, m_counterTypes);
}

bool DocumentTextInterface::LoadText(Kernel::InSerialiser const& in)
{
    LoadObjectProperty(in, "CFld"_tag, m_customFields);
    LoadObjectProperty(in, "Indx"_tag, m_index);
    LoadObjectProperty(in, "TSty"_tag, m_styleSheet);
    LoadAtts(in, "DfGl"_tag, m_defaults.glyphAtts);
    LoadAtts(in, "DfPa"_tag, m_defaults.paragraphAtts);
    LoadClassProperty(in, "LStr"_tag, m_strings);
    std::vector<Kernel::String> counterTypes;
    in.LoadTypes("CpCt"_tag, counterTypes);
    // Adds to the counter types already there rather than replacing them.
    m_counterTypes.insert(counterTypes.begin(), counterTypes.end());
    // Only these three objects decide the result; absent default attributes do not make it false.
    return m_customFields && m_index && m_styleSheet;
}
