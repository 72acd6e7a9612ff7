/*
 * Sets which pages a merge outputs, as one value of three parts that reaches the source through
 * GetValue and SetValue. The constructor puts the pages in order and Do fits them to the document.
 */
#include "commands/datamerge/SetDataMergeOutputPagesCommand.h"

namespace Commands {

// Sorts the pages and lifts negative ones to 0: 7 and 3 give 3 to 7, and -2 and 4 give 0 to 4. The
// upper limit waits for Do, which asks the document for its page count.
SetDataMergeOutputPagesCommand::SetDataMergeOutputPagesCommand(Kernel::Counted<DataMergeSource> source,
                                                               bool coversWholeDocument, int pageA, int pageB)
    : DataMergePreviewedSettingCommand(
          std::move(source),
          DataMergeOutputPages{coversWholeDocument, std::max(std::min(pageA, pageB), 0), std::max({pageA, pageB, 0})})
{}

void SetDataMergeOutputPagesCommand::Do()
{
    // Ten pages make the last page 9. The outer max keeps it at 0 for a document without pages.
    int const lastPage = std::max(GetDocumentController()->GetDocument()->GetPageCount() - 1, 0);
    // With a last page of 9, 3 to 20 becomes 3 to 9, 15 to 20 becomes 9 to 9, and the whole
    // document becomes 0 to 9. This has to precede the base's Do, so that it works with the fitted
    // range.
    m_newValue.first = m_newValue.wholeDocument ? 0 : std::min(m_newValue.first, lastPage);
    m_newValue.last = m_newValue.wholeDocument ? lastPage : std::min(m_newValue.last, lastPage);
    DataMergePreviewedSettingCommand::Do();
}

bool SetDataMergeOutputPagesCommand::Merge(Kernel::Counted<Command const> later)
{
    auto const other = CachedInterfaceCast<SetDataMergeOutputPagesCommand>(later);
    if (!other || other->m_source != m_source)
        return false;
    TakeNewValueOf(*other);
    return true;
}

DataMergeOutputPages SetDataMergeOutputPagesCommand::GetValue() const
{
    return {m_source->CoversWholeDocument(), m_source->GetFirstPage(), m_source->GetLastPage()};
}

void SetDataMergeOutputPagesCommand::SetValue(DataMergeOutputPages const& pages)
{
    // The whole-document choice is passed on without the fitted page numbers.
    if (pages.wholeDocument)
        m_source->SetCoversWholeDocument();
    else
        m_source->SetPageRange(pages.first, pages.last);
}

void SetDataMergeOutputPagesCommand::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "targ"_tag, m_source);
    out.SaveType("olft"_tag, m_oldValue.wholeDocument);
    out.SaveType("nwft"_tag, m_newValue.wholeDocument);
    out.SaveType("olsp"_tag, m_oldValue.first);
    out.SaveType("nwsp"_tag, m_newValue.first);
    out.SaveType("olep"_tag, m_oldValue.last);
    out.SaveType("nwep"_tag, m_newValue.last);
    m_previewCommand.SaveSingle(out, "uppr"_tag);
    DocumentCommand::Save(out);
}

bool SetDataMergeOutputPagesCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store,
                                          unsigned short version)
{
    LoadObjectProperty(in, "targ"_tag, m_source);
    in.LoadType("olft"_tag, m_oldValue.wholeDocument);
    in.LoadType("nwft"_tag, m_newValue.wholeDocument);
    in.LoadType("olsp"_tag, m_oldValue.first);
    in.LoadType("nwsp"_tag, m_newValue.first);
    in.LoadType("olep"_tag, m_oldValue.last);
    in.LoadType("nwep"_tag, m_newValue.last);
    m_previewCommand.LoadSingle(in, "uppr"_tag);
    return DocumentCommand::Load(in, store, version);
}

} // namespace Commands
