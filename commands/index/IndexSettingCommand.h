/*
 * Joins the value-swapping base with access to the index, and saves and loads the new and old
 * values. It overrides neither GetValue nor SetValue, so reaching the actual setting is left to
 * the derived command.
 */
#pragma once

#include "commands/index/IndexCommand.h"
#include "framework/SwapValueCommand.h"
#include "platform/kernel/Properties.h"

namespace Commands {

/// Replaces one setting of the index as a whole.
template <class Value>
class CORVANE_API IndexSettingCommand : public IndexCommand<SwapValueCommand<Value>>
{
public:
    void Save(Kernel::OutSerialiser& out) const override
    {
        DocumentCommand::Save(out);
        this->SaveValues(out, "nwNm"_tag, "olNm"_tag);
    }

    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override
    {
        this->LoadValues(in, "nwNm"_tag, "olNm"_tag);
        return DocumentCommand::Load(in, store, version);
    }

protected:
    using IndexCommand<SwapValueCommand<Value>>::IndexCommand;

    // Tells the swapping base whether there is an index to hold the setting.
    bool HasTarget() const override { return this->GetIndex(); }
};

} // namespace Commands
