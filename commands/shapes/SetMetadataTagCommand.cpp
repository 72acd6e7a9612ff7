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

bool SetMetadataTagCommand::MergeValue(SetMetadataTagCommand const& later)
{
    if (later.m_key != m_key)
        return false;
    // Redo would store the empty value where the later command removed the key, or the reverse.
    if (later.m_value.empty() && later.m_allowEmptyValue != m_allowEmptyValue)
        return false;
    m_value = later.m_value; // whether it may be empty stays as this command has it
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
    SwapNodeValuesCommand::ReceiveNode(node);
    HandleCaptionParentNode(*node);
}

void SetMetadataTagCommand::SetValue(Node& node, Values const& values)
{
    node.RemoveMetadataValuesForKey(m_key);
    for (auto const& value : values)
        node.AddMetadataValueForKey(m_key, value);
}

SetMetadataTagCommand::Values SetMetadataTagCommand::GetNewValue() const
{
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
    SaveOldValues(out);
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
    return LoadOldValues(in) && SelectionCommand::Load(in, store, version);
}

} // namespace Commands
