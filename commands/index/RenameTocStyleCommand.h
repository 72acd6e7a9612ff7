#pragma once

#include "commands/index/TocStyleCommand.h"

namespace Commands {

/// Renames a TOC style, also in the tables of contents that use it. Its entry styles go on naming the old one.
class CORVANE_API RenameTocStyleCommand : public TocStyleCommand
{
    CORVANE_SERIALISABLE(RenameTocStyleCommand)

    RenameTocStyleCommand(Kernel::String oldName, Kernel::String newName)
        : m_oldName(std::move(oldName)), m_newName(std::move(newName))
    {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Rename TOC style"); }
    Kernel::Counted<DocumentCommand> Clone() const override
    {
        return Kernel::MakeCounted<RenameTocStyleCommand>(m_oldName, m_newName);
    }

    void Do() override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

protected:
    /// For a derived command's Do: hands an entry style over to another TOC style, as part of this step.
    void Rename(Story::TocEntryStyle const& entryStyle, Kernel::String const& tocStyleName);

private:
    RenameTocStyleCommand() = default;

    Kernel::String m_oldName;
    Kernel::String m_newName;
};

} // namespace Commands
