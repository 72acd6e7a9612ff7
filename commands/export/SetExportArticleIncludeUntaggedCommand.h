#pragma once

#include "commands/export/ExportArticleCommand.h"
#include "framework/SelectionCommand.h"

namespace Commands {

/// Sets whether the selected nodes are in the reading order while they have no article number.
class CORVANE_API SetExportArticleIncludeUntaggedCommand
    : public SelectionCommandWithSingleInterface<SetExportArticleIncludeUntaggedCommand, ExportTaggingInterface>
{
    CORVANE_SERIALISABLE(SetExportArticleIncludeUntaggedCommand)

    SetExportArticleIncludeUntaggedCommand(bool include, Kernel::Counted<Selection const> selection)
        : SelectionCommandWithSingleInterface(std::move(selection)), m_include(include)
    {}

    Kernel::LocalisedString GetDescription() const override;
    void Undo() override;
    void Notify(Kernel::NotificationList& notifications) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    SetExportArticleIncludeUntaggedCommand() = default;

    void PrepareUndo() override { m_oldIncludes.clear(); }
    void ReceiveInterface(Kernel::NonCounted<ExportTaggingInterface> tagging) override;

    bool m_include = false;
    /// One for each node, in the order of Do.
    std::vector<bool> m_oldIncludes;
    std::size_t m_leftToUndo = 0;
    /// That of the last node, which is all that older streams have.
    bool m_oldInclude = false;
};

} // namespace Commands
