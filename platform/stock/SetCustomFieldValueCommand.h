#pragma once

#include "framework/SwapValueCommand.h"
#include "platform/document/notifications/SpreadRects.h"

/// Gives a custom field another value, which every text that shows the field then shows.
class CORVANE_API SetCustomFieldValueCommand : public SwapValueCommand<Kernel::String>
{
    CORVANE_SERIALISABLE(SetCustomFieldValueCommand)

    explicit SetCustomFieldValueCommand(Kernel::String guid = {}, Kernel::String value = {})
        : SwapValueCommand(std::move(value)), m_guid(std::move(guid))
    {}

    Kernel::String const& GetGuid() const { return m_guid; }
    Kernel::String const& GetNewValue() const { return m_newValue; }

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Set Custom Field"); }
    void Notify(Kernel::NotificationList& notifications) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    Kernel::String GetValue() const override;
    void SetValue(Kernel::String const& value) override;

    Kernel::String m_guid;
    SpreadRects m_rects;
};
