/*
 * Saves, loads and copies a change of an anchor's identifier. The anchor itself is stored along
 * with both identifiers.
 */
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
    // GetValue and SetValue use m_anchor without a test of their own, so they count on this being
    // true.
    return m_anchor && GetDocumentController()->GetDocument();
}

void SetAnchorDataGUIDCommand::Save(Kernel::OutSerialiser& out) const
{
    DocumentCommand::Save(out);
    SaveObjectProperty(out, "anch"_tag, m_anchor);
    SaveValues(out, "nwGD"_tag, "olGD"_tag);
}

bool SetAnchorDataGUIDCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    LoadObjectProperty(in, "anch"_tag, m_anchor);
    LoadValues(in, "nwGD"_tag, "olGD"_tag);
    return DocumentCommand::Load(in, store, version);
}

} // namespace Commands
