#pragma once

#include "platform/stock/BaseSetLineDescriptorCommand.h"

namespace Commands {

/// Says whether lines scale with their objects, and converts their weights so that they look the same.
class CORVANE_API SetScaleLineStyleCommand : public BaseSetLineDescriptorCommand
{
    CORVANE_SERIALISABLE(SetScaleLineStyleCommand)

    explicit SetScaleLineStyleCommand(bool scaleWithObject, LineCommandOptions const& options = {},
                                      Kernel::Counted<Selection const> selection = {})
        : BaseSetLineDescriptorCommand(options, std::move(selection)), m_scaleWithObject(scaleWithObject)
    {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Set line style scale"); }
    /// The clone works on whatever is selected when it runs.
    Kernel::Counted<DocumentCommand> Clone() const override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

protected:
    void ApplyToDescriptor(Kernel::Counted<Renderer::LineStyleDescriptor> descriptor, double scale) override;

private:
    SetScaleLineStyleCommand() = default;

    bool m_scaleWithObject = false;
};

} // namespace Commands
