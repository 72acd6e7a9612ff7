#pragma once

#include "platform/document/history/DocumentCommand.h"
#include "platform/document/settings/DocumentSettings.h"

namespace Commands {

/// Appends a view point to the document's. Only a preview is ever undone.
class CORVANE_API AddViewPointCommand : public DocumentCommand
{
    CORVANE_SERIALISABLE(AddViewPointCommand)

    explicit AddViewPointCommand(ViewPointData viewPoint) : m_viewPoint(std::move(viewPoint)) {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Add View Point"); }
    Kernel::Counted<DocumentCommand> Clone() const override;
    bool ShouldStackForUndo() const override { return false; }
    bool ClearsPreviewCommands() const override { return false; }

    void Do() override { Add(Direction::Do); }
    /// Removes the view point that Do or Redo added, or else the first equal one, whoever added it.
    void Undo() override;
    void Redo() override { Add(Direction::Redo); }
    void Notify(Kernel::NotificationList& notifications) override;
    bool Merge(Kernel::Counted<Command const> later) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    AddViewPointCommand() = default;

    void Add(Direction direction);

    ViewPointData m_viewPoint;
    std::optional<std::size_t> m_addedAt; ///< Where this session's Do or Redo put it.
};

} // namespace Commands
