/*
 * Adds the file on Do and Redo and takes it out on Undo, setting the direction before it touches
 * the document.
 */
#pragma once

#include "commands/export/CssFileCommand.h"

namespace Commands {

/// Appends a style sheet file to those of the e-book export.
class CORVANE_API AddCssFileCommand : public CssFileCommand
{
    CORVANE_SERIALISABLE(AddCssFileCommand)

    explicit AddCssFileCommand(Kernel::Counted<EPub::CSSFile const> file = {}) : CssFileCommand(std::move(file)) {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Add CSS File"); }
    // The clone shares the file object with this command and is otherwise newly made.
    Kernel::Counted<DocumentCommand> Clone() const override { return Kernel::MakeCounted<AddCssFileCommand>(m_file); }

    void Do() override { Add(Direction::Do); }
    void Redo() override { Add(Direction::Redo); }

    void Undo() override
    {
        SetDirection(Direction::Undo);
        GetDocument().RemoveCssFile(m_file);
    }

private:
    void Add(Direction direction)
    {
        SetDirection(direction);
        // Undo removes by file, so no position has to be kept.
        GetDocument().AddCssFile(m_file, DocumentNode::AtEnd);
    }
};

} // namespace Commands
