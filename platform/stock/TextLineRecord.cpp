#include "platform/stock/TextLineRecord.h"

#include "platform/kernel/Properties.h"

TextLineRecord::TextLineRecord(Kernel::Counted<TextNode> node, Story::Selection const& selected)
    : m_node(std::move(node))
{
    auto const& story = m_node->GetStory();
    for (auto const& range : selected.GetRanges()) {
        for (auto const& run : story.GetAttributeRuns(story.WithClosingBreak(range).GetIndices()))
            m_runs.push_back({run.range.begin, run.range.end, run.atts->lineStyle});
    }
}

void TextLineRecord::Apply(Edit const& edit) const
{
    for (auto const& run : m_runs)
        ApplyToRun(run, edit);
}

void TextLineRecord::Restore() const
{
    for (auto const& run : m_runs)
        ApplyToRun(run, [&](Line const&) { return run.oldLine; });
}

void TextLineRecord::ApplyToRun(Run const& run, Edit const& edit) const
{
    auto& story = m_node->GetMutableStory();
    if (run.end > story.GetAll().GetIndices().end) // a stored record may be of other text
        return;
    story.FormatGlyphs({run.begin, run.end}, [&](Story::GlyphAtts const& atts) {
        auto changed = Kernel::MakeCounted<Story::GlyphAtts>(atts);
        changed->lineStyle = edit(atts.lineStyle);
        return changed;
    });
}

void TextLineRecord::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "Node"_tag, m_node);
    SaveClassArrayProperty(out, "Runs"_tag, m_runs);
}

bool TextLineRecord::Load(Kernel::InSerialiser const& in)
{
    LoadClassArrayProperty(in, "Runs"_tag, m_runs);
    return LoadProperty(in, "Node"_tag, m_node);
}

void TextLineRecord::Run::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Begn"_tag, begin);
    out.SaveType("End "_tag, end);
    SaveObjectProperty(out, "Line"_tag, oldLine);
}

bool TextLineRecord::Run::Load(Kernel::InSerialiser const& in)
{
    LoadObjectProperty(in, "Line"_tag, oldLine);
    return in.LoadType("Begn"_tag, begin) && in.LoadType("End "_tag, end) && begin <= end;
}
