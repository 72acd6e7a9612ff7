/*
 * Declares one command for two related settings, which share a value type, a description and a
 * notification. Each instance changes just one of them.
 */
#pragma once

#include "framework/SwapValueCommand.h"
#include "platform/document/settings/DocumentSettings.h"

namespace Commands {

/// Changes either the flags of the scale override or its switch, depending on the constructor.
class CORVANE_API SetScaleOverrideFlagsCommand : public SwapValueCommand<ScaleOverride>
{
    CORVANE_SERIALISABLE(SetScaleOverrideFlagsCommand)

    explicit SetScaleOverrideFlagsCommand(bool enabled) : SwapValueCommand({.enabled = enabled}), m_setsEnabled(true) {}
    // Overloading separates the two uses by type: true sets the switch, whereas 1 sets the flags.
    // A caller with a number must therefore not convert it to bool.
    explicit SetScaleOverrideFlagsCommand(int flags) : SwapValueCommand({.flags = flags}) {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Set scale override options"); }
    Kernel::Counted<DocumentCommand> Clone() const override;
    void Notify(Kernel::NotificationList& notifications) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    SetScaleOverrideFlagsCommand() = default;

    ScaleOverride GetValue() const override;
    void SetValue(ScaleOverride const& value) override;

    // Stays false for the flags constructor; the bool constructor and Load are what can make it
    // true.
    bool m_setsEnabled = false;
};

} // namespace Commands
