#pragma once

#include "commands/index/TocStyleCommand.h"

namespace Commands {

/// Deletes a TOC style with its entry styles. Its tables of contents get the default style, which is made afresh if
/// it was the one deleted.
class CORVANE_API DeleteTocStyleCommand : public TocStyleCommand
{
    CORVANE_SERIALISABLE(DeleteTocStyleCommand)

    explicit DeleteTocStyleCommand(Kernel::String name) : m_name(std::move(name)) {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Delete TOC style"); }
    Kernel::Counted<DocumentCommand> Clone() const override
    {
        return Kernel::MakeCounted<DeleteTocStyleCommand>(m_name);
    }

    void Do() override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    DeleteTocStyleCommand() = default;

    Kernel::String m_name;
};

} // namespace Commands
