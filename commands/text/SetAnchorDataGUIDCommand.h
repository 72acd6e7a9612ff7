/*
 * Declares a command that swaps the identifier of one anchor. The base class works through
 * GetValue and SetValue, which go straight to the anchor instead of looking it up in the document.
 */
#pragma once

#include "framework/SwapValueCommand.h"
#include "platform/story/CrossReference.h"

namespace Commands {

/// Gives an anchor another identifier.
class CORVANE_API SetAnchorDataGUIDCommand : public SwapValueCommand<Kernel::String>
{
    CORVANE_SERIALISABLE(SetAnchorDataGUIDCommand)

    SetAnchorDataGUIDCommand(Kernel::Counted<Story::AnchorData const> anchor, Kernel::String guid)
        : SwapValueCommand(std::move(guid)), m_anchor(std::move(anchor))
    {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Change anchor binding"); }
    Kernel::Counted<DocumentCommand> Clone() const override;
    void Notify(Kernel::NotificationList&) override {}

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    // Leaves m_anchor null until Load fills it in.
    SetAnchorDataGUIDCommand() = default;

    bool HasTarget() const override;
    Kernel::String GetValue() const override { return m_anchor->GetUid(); }
    // SetUid can be called although the anchor is held as const.
    void SetValue(Kernel::String const& guid) override { m_anchor->SetUid(guid); }

    // Counted, so the anchor lives at least as long as this command.
    Kernel::Counted<Story::AnchorData const> m_anchor;
};

} // namespace Commands
