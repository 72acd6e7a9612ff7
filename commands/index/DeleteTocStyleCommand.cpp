/*
 * Deletes a TOC style along with the text styles that name it, and moves the tables of contents
 * that used it to the default TOC style. The style changes run as sub-commands collected in
 * m_styleCommands.
 */
#include "commands/index/DeleteTocStyleCommand.h"

#include "platform/document/DocumentController.h"

namespace Commands {

void DeleteTocStyleCommand::Do()
{
    BeginDo();
    // Every ordinary style gives the empty name as that of its TOC style.
    if (m_name.empty())
        return;

    // The names are gathered before the first deletion, so that the loop does not run over a style
    // sheet that is being changed.
    std::vector<Kernel::String> names;
    for (auto const& style : GetDocumentController()->GetTextStyleSheet()) {
        if (style->GetTocStyleName() == m_name)
            names.push_back(style->GetName());
    }
    names.push_back(m_name);
    for (auto const& name : names)
        m_styleCommands.Run(TextStyleCommand::MakeDeleteStyle(name), *this);

    auto const defaultName = Story::TocAtt::GetDefaultTocStyleName().ToString();
    // Has to come before ApplyTocStyle, so that the tables are given a style that exists.
    if (m_name == defaultName)
        m_styleCommands.Run(TextStyleCommand::MakeSetStyle(m_name, AlterTocCommand::MakeTocStyle(m_name)), *this);
    ApplyTocStyle(FindTocsUsing(m_name), defaultName);
}

void DeleteTocStyleCommand::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("TcNm"_tag, m_name);
    m_tocCommands.Save(out, "AlCm"_tag);
    m_styleCommands.Save(out, "TSCm"_tag);
    DocumentCommand::Save(out);
}

bool DeleteTocStyleCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    in.LoadType("TcNm"_tag, m_name);
    m_tocCommands.Load(in, "AlCm"_tag);
    m_styleCommands.Load(in, "TSCm"_tag);
    return DocumentCommand::Load(in, store, version);
}

} // namespace Commands
