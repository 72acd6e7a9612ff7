/*
 * Stores the on/off command with its source, both values and its preview sub-command, so that a
 * loaded one can be undone and redone.
 */
#include "commands/datamerge/SetDataMergeEnabledCommand.h"

namespace Commands {

void SetDataMergeEnabledCommand::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "targ"_tag, m_source);
    out.SaveType("olft"_tag, m_oldValue);
    out.SaveType("nwft"_tag, m_newValue);
    // This tag differs from the one the list commands use for their preview, and Load has to ask
    // for the same one.
    m_previewCommand.SaveSingle(out, "uppc"_tag);
    DocumentCommand::Save(out);
}

bool SetDataMergeEnabledCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    LoadObjectProperty(in, "targ"_tag, m_source);
    in.LoadType("olft"_tag, m_oldValue);
    in.LoadType("nwft"_tag, m_newValue);
    m_previewCommand.LoadSingle(in, "uppc"_tag);
    return DocumentCommand::Load(in, store, version);
}

} // namespace Commands
