/*
 * Gives a named TOC style a new delta and applies the style again to the tables that use it. Do
 * changes the style sheet before it applies anything to the tables, and PrepareTocCommand then
 * tells each table's command whether this is a preview and whether others follow.
 */
#include "commands/index/UpdateTocStyleCommand.h"

#include "platform/document/text/TocVisitor.h"

namespace Commands {

void UpdateTocStyleCommand::Do()
{
    BeginDo();
    auto const controller = GetDocumentController();
    auto const style = controller->GetTextStyleSheet().GetStyle(m_name);
    // Comes after BeginDo, so a run that stops here leaves no sub-commands of an earlier one for
    // Undo to go through.
    if (!style || !m_delta)
        return;

    // The delta goes into a clone, and the sheet changes only through the sub-command, which Undo
    // can take back.
    auto const updated = style->Clone();
    updated->SetDelta(m_delta);
    auto const setStyle = TextStyleCommand::MakeSetStyle(m_name, ConsolidateObject(updated));
    setStyle->SetPreview(IsPreview());
    m_styleCommands.Run(setStyle, *this);

    auto const current = TocVisitor::GetToc(controller->GetSelection());
    auto tocs = FindTocsUsing(m_name);
    // Tables A, B, C with the selection in B become A, C, B: the others keep their document order.
    std::stable_partition(tocs.begin(), tocs.end(), [&](auto const& table) { return table.toc != current; });
    ApplyTocStyle(tocs, m_name);
}

void UpdateTocStyleCommand::PrepareTocCommand(AlterTocCommand& command, bool isLast) const
{
    command.SetPreview(IsPreview());
    command.SetFollowedByOthers(!isLast);
}

void UpdateTocStyleCommand::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("TcNm"_tag, m_name);
    SaveObjectProperty(out, "Dlta"_tag, m_delta);
    m_tocCommands.Save(out, "AlCm"_tag);
    m_styleCommands.SaveSingle(out, "TSCm"_tag);
    DocumentCommand::Save(out);
}

bool UpdateTocStyleCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    in.LoadType("TcNm"_tag, m_name);
    LoadObjectProperty(in, "Dlta"_tag, m_delta);
    m_tocCommands.Load(in, "AlCm"_tag);
    m_styleCommands.LoadSingle(in, "TSCm"_tag);
    return DocumentCommand::Load(in, store, version);
}

} // namespace Commands
