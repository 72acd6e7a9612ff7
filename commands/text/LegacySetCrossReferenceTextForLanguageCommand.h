#pragma once

#include "platform/document/history/DocumentCommand.h"

namespace Commands {

/// Exists so that histories which hold one can still be read. It does nothing and saves nothing.
class LegacySetCrossReferenceTextForLanguageCommand : public DocumentCommand
{
    CORVANE_SERIALISABLE(LegacySetCrossReferenceTextForLanguageCommand)

    Kernel::LocalisedString GetDescription() const override { return {}; }
    bool IsUnsupportedBeta() const override { return true; }

    void Do() override {}
    void Undo() override {}
    void Redo() override {}
    void Notify(Kernel::NotificationList&) override {}
    void Save(Kernel::OutSerialiser&) const override {}

private:
    LegacySetCrossReferenceTextForLanguageCommand() = default;
};

} // namespace Commands
