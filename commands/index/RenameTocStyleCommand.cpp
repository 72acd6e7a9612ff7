/*
 * Renames a TOC style and moves the tables of contents that use it to the new name. Do changes a
 * clone of the style and passes it to a style sub-command before it turns to the tables. Do does
 * not call Rename, which makes the matching change to one entry style.
 */
#include "commands/index/RenameTocStyleCommand.h"

#include "platform/document/DocumentController.h"

namespace Commands {

void RenameTocStyleCommand::Do()
{
    BeginDo();
    auto const style = GetDocumentController()->GetTextStyleSheet().GetStyle(m_oldName);
    // A name that is missing or belongs to another type of style ends the command here, before any
    // sub-command has run.
    if (!style || style->GetType() != Story::Style::Type::Toc)
        return;

    auto const renamed = style->Clone();
    renamed->Rename(m_newName);
    // The style's delta holds the name a second time, in its TOC attributes, so renaming the style
    // alone would leave the old name there.
    if (auto const delta = Story::GetTocStyleDeltaFromDelta(renamed->GetDelta())) {
        auto const toc = delta->GetTocAtt()->Clone();
        toc->SetTocStyleName(m_newName);
        renamed->SetDelta(Kernel::MakeCounted<Story::TocStyleDelta>(*toc));
    }
    // The old name says which style to replace, while the clone carries the new one.
    m_styleCommands.Run(TextStyleCommand::MakeSetStyle(m_oldName, ConsolidateObject(renamed)), *this);
    ApplyTocStyle(FindTocsUsing(m_oldName), m_newName);
}

void RenameTocStyleCommand::Rename(Story::TocEntryStyle const& entryStyle, Kernel::String const& tocStyleName)
{
    // The argument is const, so the change is made to a copy, which then replaces the style under
    // the original's name.
    auto const changed = Kernel::MakeCounted<Story::TocEntryStyle>(entryStyle);
    changed->ChangeTocStyleName(tocStyleName);
    m_styleCommands.Run(TextStyleCommand::MakeSetStyle(entryStyle.GetName(), ConsolidateObject(changed)), *this);
}

void RenameTocStyleCommand::Save(Kernel::OutSerialiser& out) const
{
    DocumentCommand::Save(out);
    out.SaveType("OlNm"_tag, m_oldName);
    out.SaveType("NwNm"_tag, m_newName);
    m_styleCommands.Save(out, "TxSC"_tag);
    m_tocCommands.Save(out, "AlTC"_tag);
}

bool RenameTocStyleCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    in.LoadType("OlNm"_tag, m_oldName);
    in.LoadType("NwNm"_tag, m_newName);
    m_styleCommands.Load(in, "TxSC"_tag);
    m_tocCommands.Load(in, "AlTC"_tag);
    return DocumentCommand::Load(in, store, version);
}

} // namespace Commands
