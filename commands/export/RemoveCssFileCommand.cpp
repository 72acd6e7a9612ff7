#include "commands/export/RemoveCssFileCommand.h"

namespace Commands {

void RemoveCssFileCommand::Do()
{
    SetDirection(Direction::Do);
    auto const& files = GetDocument().GetCssFiles();
    m_file = m_index >= 0 && m_index < std::ssize(files) ? files[static_cast<std::size_t>(m_index)] : nullptr;
    GetDocument().RemoveCssFile(m_index);
}

void RemoveCssFileCommand::Undo()
{
    SetDirection(Direction::Undo);
    if (!m_file)
        return;
    // A stored index may lie outside the list.
    m_index = std::clamp(m_index, 0, static_cast<int>(GetDocument().GetCssFiles().size()));
    GetDocument().AddCssFile(m_file, m_index);
}

void RemoveCssFileCommand::Redo()
{
    SetDirection(Direction::Redo);
    if (m_file)
        GetDocument().RemoveCssFile(m_index);
}

void RemoveCssFileCommand::Save(Kernel::OutSerialiser& out) const
{
    CssFileCommand::Save(out);
    out.SaveType("indx"_tag, m_index);
}

bool RemoveCssFileCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    in.LoadType("indx"_tag, m_index);
    return CssFileCommand::Load(in, store, version);
}

} // namespace Commands
