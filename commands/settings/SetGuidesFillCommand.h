#pragma once

#include "framework/SwapValueCommand.h"
#include "platform/renderer/Fill.h"

namespace Commands {

/// Sets the colour of the document's guides. It also becomes the default, which Undo leaves as it is.
class CORVANE_API SetGuidesFillCommand : public SwapValueCommand<Kernel::Counted<Renderer::FillDescriptor const>>
{
    CORVANE_SERIALISABLE(SetGuidesFillCommand)

    using Fill = Kernel::Counted<Renderer::FillDescriptor const>;

    explicit SetGuidesFillCommand(Fill fill) : SwapValueCommand(std::move(fill)) {}

    // Translations are filed under this spelling of the context.
    Kernel::LocalisedString GetDescription() const override { return {"Set Guides Colour", "Command Description"}; }
    Kernel::Counted<DocumentCommand> Clone() const override;

    void Do() override;
    void Notify(Kernel::NotificationList& notifications) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    SetGuidesFillCommand() = default;

    Fill GetValue() const override;
    void SetValue(Fill const& fill) override;
};

} // namespace Commands
