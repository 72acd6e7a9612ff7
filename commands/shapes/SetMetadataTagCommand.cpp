#include "commands/shapes/SetMetadataTagCommand.h"

#include "commands/shapes/ShapeNotifications.h"
#include "platform/document/DocumentController.h"

namespace Commands {

Kernel::Counted<DocumentCommand> SetMetadataTagCommand::Clone() const
{
    auto const clone = Kernel::MakeCounted<SetMetadataTagCommand>(m_key, m_value);
    clone->SetAllowEmptyValue(m_allowEmptyValue);
    return clone;
}

bool SetMetadataTagCommand::Merge(Kernel::Counted<Command const> later)
{
    auto const other = CachedInterfaceCast<SetMetadataTagCommand>(later);
    if (!other || !other->IsSelectionEqualTo(GetWorkingSelection()) || other->m_key != m_key)
        return false;
    // Redo would store the empty value where the later command removed the key, or the reverse.
    if (other->m_value.empty() && other->m_allowEmptyValue != m_allowEmptyValue)
        return false;
    m_value = other->m_value; // whether it may be empty stays as this command has it
    return true;
}

void SetMetadataTagCommand::_Visit()
{
    if (GetDirection() == Direction::Teardown)
        return SelectionCommand::_Visit();
    PreProcess();
    SelectionCommand::_Visit();
    PostProcess();
}

void SetMetadataTagCommand::ReceiveNode(Kernel::NonCounted<Node> node)
{
    if (GetDirection() == Direction::Do)
        m_oldValues.Record(node, node->GetMetadataValuesForKey(m_key));
    if (GetDirection() != Direction::Teardown) {
        node->RemoveMetadataValuesForKey(m_key);
        for (auto const& value : GetValuesFor(*node))
            node->AddMetadataValueForKey(m_key, value);
    }
    HandleCaptionParentNode(*node);
}

std::vector<Kernel::String> SetMetadataTagCommand::GetValuesFor(Node& node) const
{
    if (GetDirection() == Direction::Undo)
        return m_oldValues.Find(&node);
    if (m_value.empty() && !m_allowEmptyValue)
        return {};
    return {m_value};
}

void SetMetadataTagCommand::Notify(Kernel::NotificationList& notifications)
{
    auto const controller = GetDocumentController();
    Append<MetadataChangedNotification>(notifications, controller, GetSelection(), IsPreview());
    Append<DescriptionChangedNotification>(notifications, GetSelection(), controller, IsPreview());
    CaptionNotify(controller, notifications, IsPreview());
}

void SetMetadataTagCommand::Save(Kernel::OutSerialiser& out) const
{
    m_oldValues.Save(out);
    out.SaveType("NewV"_tag, m_value);
    out.SaveType("Tag#"_tag, m_key);
    out.SaveType("AEVl"_tag, m_allowEmptyValue);
    SelectionCommand::Save(out);
}

bool SetMetadataTagCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    in.LoadType("NewV"_tag, m_value);
    in.LoadType("Tag#"_tag, m_key);
    in.LoadType("AEVl"_tag, m_allowEmptyValue);
    return m_oldValues.Load(in) && SelectionCommand::Load(in, store, version);
}

} // namespace Commands
