/*
 * Reports and stores the change of one node's text wrap style, keeping the old value next to the
 * new one so that a saved command holds both directions.
 */
#include "platform/stock/ChangeTextWrapCommand.h"

#include "platform/document/DocumentController.h"
#include "platform/document/NodeProperties.h"
#include "platform/document/notifications/Notifications.h"
#include "platform/kernel/Properties.h"

CORVANE_REGISTER(ChangeTextWrapCommand, "@CTW"_tag);

void ChangeTextWrapCommand::Notify(Kernel::NotificationList& notifications)
{
    // The notification takes a selection, so one is made for the node alone; the user's selection
    // plays no part.
    Append<NodesChangedNotification>(notifications, Selection::CreateWithSingleObject(m_node), GetDocumentController(),
                                     IsPreview());
}

void ChangeTextWrapCommand::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "Node"_tag, m_node);
    out.SaveEnum("NewS"_tag, m_newValue, Story::WrapStyle::Serialiser);
    out.SaveEnum("OldS"_tag, m_oldValue, Story::WrapStyle::Serialiser);
    DocumentCommand::Save(out);
}

bool ChangeTextWrapCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    // Fields are matched by tag, so these tags must stay the same as in Save.
    LoadNodeProperty(in, "Node"_tag, m_node, NodeKind::Content);
    in.LoadEnum("NewS"_tag, m_newValue, Story::WrapStyle::Serialiser);
    in.LoadEnum("OldS"_tag, m_oldValue, Story::WrapStyle::Serialiser);
    return DocumentCommand::Load(in, store, version);
}
