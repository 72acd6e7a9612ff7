#include "commands/shapes/SetMarkAsDecorationCommand.h"

#include "commands/shapes/ShapeNotifications.h"
#include "platform/document/DocumentController.h"

namespace Commands {

Kernel::Counted<DocumentCommand> SetMarkAsDecorationCommand::Clone() const
{
    return Kernel::MakeCounted<SetMarkAsDecorationCommand>(m_value);
}

void SetMarkAsDecorationCommand::ReceiveNode(Kernel::NonCounted<Node> node)
{
    if (GetDirection() == Direction::Do)
        m_oldMarks.Record(node, {node->GetMarkAsDecoration()});

    if (GetDirection() == Direction::Undo) {
        if (auto const marks = m_oldMarks.Find(node); !marks.empty())
            node->SetMarkAsDecoration(marks.back());
    } else if (GetDirection() != Direction::Teardown) {
        node->SetMarkAsDecoration(m_value);
    }
}

void SetMarkAsDecorationCommand::Notify(Kernel::NotificationList& notifications)
{
    constexpr bool preview = false; // even for a preview: listeners expect it so
    Append<MetadataChangedNotification>(notifications, GetDocumentController(), GetSelection(), preview);
}

void SetMarkAsDecorationCommand::Save(Kernel::OutSerialiser& out) const
{
    m_oldMarks.Save(out);
    out.SaveType("NewV"_tag, m_value);
    SelectionCommand::Save(out);
}

bool SetMarkAsDecorationCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    in.LoadType("NewV"_tag, m_value);
    return m_oldMarks.Load(in) && SelectionCommand::Load(in, store, version);
}

} // namespace Commands
