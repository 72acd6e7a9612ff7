#pragma once

#include "platform/document/SpreadNode.h"
#include "platform/stock/CompoundCommand.h"

/// A step that the application's assistant takes for the user.
class CORVANE_API AssistantCommand : public DocumentCommand
{
public:
    bool ShouldPresentInMacro() const override { return false; }
    /// Whether the assistant should ask before it queues the command.
    virtual bool NeedsConfirmation() const { return false; }
};

namespace Commands {

/// Gives every spread that has none yet its first export settings, and selects the current spread's slice page.
class CORVANE_API AssistantExportSetupCommand : public AssistantCommand
{
    CORVANE_SERIALISABLE(AssistantExportSetupCommand)

    Kernel::LocalisedString GetDescription() const override
    {
        return {"Export setup (assistant)", "Export setup (assistant) command name"};
    }
    Kernel::Counted<DocumentCommand> Clone() const override;
    bool ShouldStackForUndo() const override { return m_didWork; }
    bool MakesDOMDirty() const override { return m_didWork; }
    bool ValidateUntrusted() override { return !m_inner || m_inner->ValidateUntrusted(); }

    void PostLoad(Kernel::NonCounted<DocumentController> controller) override;
    void Do() override;
    void Undo() override;
    void Redo() override;
    void Notify(Kernel::NotificationList& notifications) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    bool HasWork() const { return m_didWork && m_inner; }
    void SetUp(SpreadNode const& spread, bool include);
    void SetMarks(bool setUp) const;

    Kernel::Counted<CompoundCommand> m_inner;
    std::vector<Kernel::Counted<SpreadNode>> m_spreads;
    /// Older histories list no spreads: their command set up only the current one.
    bool m_spreadsAbsent = false;
    bool m_didWork = true;
};

} // namespace Commands
