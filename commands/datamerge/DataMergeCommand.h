#pragma once

#include "commands/datamerge/DataMergeNotifications.h"
#include "framework/SubCommands.h"
#include "platform/document/DocumentController.h"
#include "platform/stock/SetDataMergePreviewCommand.h"

namespace Commands {

/// Adds to a command base the source that the command works on, and the sub-command that keeps its preview in step.
template <class Base>
class CORVANE_API DataMergeCommand : public Base
{
public:
    void PostLoad(Kernel::NonCounted<DocumentController> controller) override
    {
        Base::PostLoad(controller);
        m_previewCommand.PostLoad(controller);
    }

protected:
    DataMergeCommand() = default;
    template <class... Arguments>
    explicit DataMergeCommand(Kernel::Counted<DataMergeSource> source, Arguments&&... arguments)
        : Base(std::forward<Arguments>(arguments)...), m_source(std::move(source))
    {}

    /// Runs the sub-command, and keeps it in place of the earlier one.
    void RunPreviewCommand(Kernel::Counted<SetDataMergePreviewCommand> const& command)
    {
        command->SetPreview(this->IsPreview());
        m_previewCommand.clear();
        m_previewCommand.Run(command, *this);
    }

    void RefreshPreview() { RunPreviewCommand(SetDataMergePreviewCommand::MakeForceUpdatePreviewCommand(m_source)); }

    template <class Notification>
    void AppendForSource(Kernel::NotificationList& notifications) const
    {
        Append<Notification>(notifications, this->GetDocumentController(), this->IsPreview(), m_source);
    }

    Kernel::Counted<DataMergeSource> m_source;                ///< A stored command may name none.
    SubCommands<SetDataMergePreviewCommand> m_previewCommand; ///< At most one.
};

/// A data merge command that has the source run its filters again, which the user can cancel.
template <class Base>
class CORVANE_API DataMergeUpdatingCommand : public DataMergeCommand<Base>
{
public:
    DomainCommand::ProgressType GetProgressType() const override { return DomainCommand::ProgressType::Indeterminate; }
    int GetProgressInterval() const override { return ProgressDelayMilliseconds; }
    bool* GetProgressAbortPointer() const override { return &m_abort; }

    void PostLoad(Kernel::NonCounted<DocumentController> controller) override
    {
        this->m_previewCommand.PostLoad(controller);
        Base::PostLoad(controller);
    }

protected:
    using DataMergeCommand<Base>::DataMergeCommand;

    /// Cancelling leaves the edit in place, and the records as they were.
    void UpdateFilters()
    {
        DomainWriterUnlockSession unlocked(this->GetDocumentController());
        auto payload = this->m_source->PrepareFilterUpdate(&m_abort);
        unlocked.Acquire();
        this->m_source->CommitUpdate(std::move(payload));
    }

private:
    static constexpr int ProgressDelayMilliseconds = 1000;

    mutable bool m_abort = false;
};

} // namespace Commands
