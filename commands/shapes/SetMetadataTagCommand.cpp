/*
 * Writes one metadata key on the selected nodes, treating a node's old and new state alike as a
 * list of values. GetValueToSet turns the single new string into such a list and SetValue writes
 * any list, so the same routine sets, restores and removes. Caption handling is wrapped around the
 * visit and follows each node's change.
 */
#include "commands/shapes/SetMetadataTagCommand.h"

#include "commands/shapes/ShapeNotifications.h"
#include "platform/document/DocumentController.h"

namespace Commands {

Kernel::Counted<DocumentCommand> SetMetadataTagCommand::Clone() const
{
    auto const clone = Kernel::MakeCounted<SetMetadataTagCommand>(m_key, m_newValue);
    // The constructor does not take this flag; without it a clone would remove the key where this
    // command stores an empty value.
    clone->SetAllowEmptyValue(m_allowEmptyValue);
    return clone;
}

bool SetMetadataTagCommand::CanMergeWith(SetMetadataTagCommand const& later) const
{
    // Redo would store the empty value where the later command removed the key, or the reverse. Otherwise whether it
    // may be empty stays as this command has it.
    return later.m_key == m_key && !(later.m_newValue.empty() && later.m_allowEmptyValue != m_allowEmptyValue);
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
    // The value is swapped first, so that the caption handling meets the node with its new
    // metadata.
    SwapNodeValuesCommand::ReceiveNode(node);
    HandleCaptionParentNode(*node);
}

void SetMetadataTagCommand::SetValue(Node& node, Values const& values)
{
    // Values are added one by one, so the old ones must go first; an empty list then leaves the
    // key removed.
    node.RemoveMetadataValuesForKey(m_key);
    for (auto const& value : values)
        node.AddMetadataValueForKey(m_key, value);
}

SetMetadataTagCommand::Values SetMetadataTagCommand::GetValueToSet() const
{
    // No values at all, as opposed to the list of one empty string returned below when empty
    // values are allowed.
    if (m_newValue.empty() && !m_allowEmptyValue)
        return {};
    return {m_newValue};
}

void SetMetadataTagCommand::Notify(Kernel::NotificationList& notifications)
{
    auto const controller = GetDocumentController();
    Append<MetadataChangedNotification>(notifications, controller, GetSelection(), IsPreview());
    Append<DescriptionChangedNotification>(notifications, GetSelection(), controller, IsPreview());
    CaptionNotify(controller, notifications, IsPreview());
}

void SetMetadataTagCommand::SaveSettings(Kernel::OutSerialiser& out) const
{
    out.SaveType("Tag#"_tag, m_key);
    out.SaveType("AEVl"_tag, m_allowEmptyValue);
}

void SetMetadataTagCommand::LoadSettings(Kernel::InSerialiser const& in)
{
    in.LoadType("Tag#"_tag, m_key);
    in.LoadType("AEVl"_tag, m_allowEmptyValue);
}

} // namespace Commands
