#include "commands/text/SetAnchorDataGUIDCommand.h"

#include "platform/document/DocumentController.h"
#include "platform/kernel/Properties.h"

namespace Commands {

Kernel::Counted<DocumentCommand> SetAnchorDataGUIDCommand::Clone() const
{
    return Kernel::MakeCounted<SetAnchorDataGUIDCommand>(m_anchor, m_newValue);
}

bool SetAnchorDataGUIDCommand::HasTarget() const
{
    return m_anchor && GetDocumentController()->GetDocument();
}

void SetAnchorDataGUIDCommand::Save(Kernel::OutSerialiser& out) const
{
    DocumentCommand::Save(out);
    SaveObjectProperty(out, "anch"_tag, m_anchor);
    out.SaveType("nwGD"_tag, m_newValue);
    out.SaveType("olGD"_tag, m_oldValue);
}

bool SetAnchorDataGUIDCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    LoadObjectProperty(in, "anch"_tag, m_anchor);
    in.LoadType("nwGD"_tag, m_newValue);
    in.LoadType("olGD"_tag, m_oldValue);
    return DocumentCommand::Load(in, store, version);
}

} // namespace Commands
