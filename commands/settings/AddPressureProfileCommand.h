#pragma once

#include "commands/settings/EditingOptionCommand.h"

namespace Commands {

/// Adds a curve to the pressure profiles that the user can choose from.
class CORVANE_API AddPressureProfileCommand : public EditingOptionCommand
{
    CORVANE_SERIALISABLE(AddPressureProfileCommand)

    explicit AddPressureProfileCommand(Kernel::Counted<Geometry::CurveDbl> profile) : m_profile(std::move(profile)) {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Pressure Profile Added"); }
    Kernel::Counted<DocumentCommand> Clone() const override;

    void Do() override;
    void Undo() override;
    void Redo() override;
    bool Merge(Kernel::Counted<Command const> later) override;

    // The class is registered, but is never read back.
    void Save(Kernel::OutSerialiser&) const override {}
    bool Load(Kernel::InSerialiser const&, Kernel::FileStore&, unsigned short) override { return false; }

private:
    AddPressureProfileCommand() = default;

    Kernel::Counted<Geometry::CurveDbl> m_profile;
};

} // namespace Commands
