#pragma once

#include "framework/TookEffect.h"
#include "platform/document/history/DocumentCommand.h"

namespace Commands {

/// The custom field that a command adds or deletes.
struct CORVANE_API CustomFieldRecord
{
    Kernel::String guid;
    Kernel::String name;
    Kernel::String value;
    /// False when the command found the GUID in use, or for a deletion unknown.
    TookEffect tookEffect;

    /// These return whether they changed anything.
    bool AddTo(DocumentController const& controller) const;
    bool DeleteFrom(DocumentController const& controller) const;

    /// For the command that has added the field and holds this record: takes over a later rename or change of value of
    /// the same field, noted so that a turn that fails gives the old one back.
    bool Merge(DocumentCommand const& owner, Command const* later);

    /// As fields of the command.
    void Save(Kernel::OutSerialiser& out) const;
    void Load(Kernel::InSerialiser const& in);
};

} // namespace Commands
