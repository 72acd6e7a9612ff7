#pragma once

#include "commands/export/CssFileCommand.h"

namespace Commands {

/// Removes a style sheet file from those of the e-book export.
class CORVANE_API RemoveCssFileCommand : public CssFileCommand
{
    CORVANE_SERIALISABLE(RemoveCssFileCommand)

    /// An index outside the list changes nothing.
    explicit RemoveCssFileCommand(int index = 0) : m_index(index) {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Remove CSS File"); }
    Kernel::Counted<DocumentCommand> Clone() const override
    {
        return Kernel::MakeCounted<RemoveCssFileCommand>(m_index);
    }

    void Do() override;
    void Undo() override;
    void Redo() override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    int m_index;
};

} // namespace Commands
