#pragma once

#include "commands/shapes/OldNodeValues.h"
#include "framework/SelectionCommand.h"
#include "platform/document/CaptionCommandHelper.h"

namespace Commands {

/// Replaces the values of one metadata key on every selected node with one value, or removes the key.
class CORVANE_API SetMetadataTagCommand : public SelectionCommandWithNodeInterfaces<SetMetadataTagCommand>,
                                          public CaptionCommandHelper
{
    CORVANE_SERIALISABLE(SetMetadataTagCommand)

    SetMetadataTagCommand() = default;
    SetMetadataTagCommand(Kernel::String key, Kernel::String value, Kernel::Counted<Selection const> selection = {})
        : SelectionCommandWithNodeInterfaces(std::move(selection)), m_value(std::move(value)), m_key(std::move(key))
    {}

    /// Unless this is set, an empty value removes the key.
    void SetAllowEmptyValue(bool allow) { m_allowEmptyValue = allow; }

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Set Metadata"); }
    Kernel::Counted<DocumentCommand> Clone() const override;
    bool ShouldOperateOnMasterItems() const override { return true; }
    bool Merge(Kernel::Counted<Command const> later) override;
    void Notify(Kernel::NotificationList& notifications) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    void PrepareUndo() override { m_oldValues = {}; }
    void _Visit() override;
    void ReceiveNode(Kernel::NonCounted<Node> node) override;
    /// Those that the key has after the present step.
    std::vector<Kernel::String> GetValuesFor(Node& node) const;

    OldNodeValues<Kernel::String> m_oldValues;
    Kernel::String m_value;
    Kernel::String m_key;
    bool m_allowEmptyValue = false;
};

} // namespace Commands
