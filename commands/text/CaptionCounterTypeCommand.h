/*
 * Declares one command for both adding and removing a caption counter type, told apart by m_add.
 * It sends no notifications.
 */
#pragma once

#include "framework/TookEffect.h"
#include "platform/document/history/DocumentCommand.h"

namespace Commands {

/// Adds a name to the document's custom caption counter types, or removes one.
class CORVANE_API CaptionCounterTypeCommand : public DocumentCommand
{
    CORVANE_SERIALISABLE(CaptionCounterTypeCommand)

    CaptionCounterTypeCommand(Kernel::String name, bool add) : m_name(std::move(name)), m_add(add) {}

    Kernel::LocalisedString GetDescription() const override;
    Kernel::Counted<DocumentCommand> Clone() const override;

    void Do() override;
    void Undo() override;
    void Redo() override;
    void Notify(Kernel::NotificationList&) override {}

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    // Leaves an empty name and a removal until Load fills in the stored values.
    CaptionCounterTypeCommand() = default;

    bool Change(bool add) const;

    Kernel::String m_name;
    bool m_add = false;
    // Written by Do and Load and read by Undo; Redo does not touch it.
    TookEffect m_tookEffect;
};

} // namespace Commands
