#pragma once

#include "framework/SwapNodeValuesCommand.h"
#include "platform/document/text/CaptionCommandHelper.h"

namespace Commands {

/// Replaces the values of one metadata key on every selected node with one value, or removes the key.
class CORVANE_API SetMetadataTagCommand
    : public SwapNodeValuesCommand<SetMetadataTagCommand, std::vector<Kernel::String>, Kernel::String>,
      public CaptionCommandHelper
{
    CORVANE_SERIALISABLE(SetMetadataTagCommand)

    SetMetadataTagCommand() = default;
    SetMetadataTagCommand(Kernel::String key, Kernel::String value, Kernel::Counted<Selection const> selection = {})
        : SwapNodeValuesCommand(std::move(value), std::move(selection)), m_key(std::move(key))
    {}

    /// Unless this is set, an empty value removes the key.
    void SetAllowEmptyValue(bool allow) { m_allowEmptyValue = allow; }

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Set Metadata"); }
    Kernel::Counted<DocumentCommand> Clone() const override;
    bool ShouldOperateOnMasterItems() const override { return true; }
    void Notify(Kernel::NotificationList& notifications) override;

private:
    using Values = std::vector<Kernel::String>;

    void SaveSettings(Kernel::OutSerialiser& out) const override;
    void LoadSettings(Kernel::InSerialiser const& in) override;
    void _Visit() override;
    void ReceiveNode(Kernel::NonCounted<Node> node) override;
    Values GetValue(Node const& node) const override { return node.GetMetadataValuesForKey(m_key); }
    void SetValue(Node& node, Values const& values) override;
    Values GetValueToSet() const override;
    bool CanMergeWith(SetMetadataTagCommand const& later) const override;
    /// A node without old values had none.
    void RestoreUnrecorded(Node& node) override { SetValue(node, {}); }

    Kernel::String m_key;
    bool m_allowEmptyValue = false;
};

} // namespace Commands
