#pragma once

#include "commands/datamerge/DataMergeNotifications.h"
#include "framework/SubCommands.h"
#include "platform/document/DocumentController.h"
#include "platform/stock/SetDataMergePreviewCommand.h"

#include <algorithm>
#include <utility>
#include <vector>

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

    /// Runs the filters from the first that the edit of the part may change. Cancelling leaves the edit in place, and
    /// the records as they were. A stored document may share the part with other sources, whose records follow too.
    void UpdateFilters(Kernel::Serialisable const* part)
    {
        auto const update = [&](DataMergeSource& source) {
            DomainWriterUnlockSession unlocked(this->GetDocumentController());
            auto payload = source.PrepareFilterUpdate(&m_abort, part);
            unlocked.Acquire();
            source.CommitUpdate(std::move(payload));
        };
        update(*this->m_source);
        // The part's own links name the sources that hold it, so a document of many sources is walked only when
        // another one does, in its order.
        std::vector<DataMergeSource const*> others;
        DataMergeFilter::VisitHolders(part, [&](DataMergeFilter const* filter) {
            for (auto const* const holder : filter->GetHolders()) {
                if (holder != this->m_source.Get() && std::ranges::find(others, holder) == others.end())
                    others.push_back(holder);
            }
        });
        if (others.empty())
            return;
        auto const document = this->GetDocumentController()->GetDocument();
        for (auto const& other : std::as_const(*document).GetDataMergeSettings()) {
            if (other && std::ranges::find(others, other.Get()) != others.end())
                update(*other);
        }
    }

private:
    static constexpr int ProgressDelayMilliseconds = 1000;

    mutable bool m_abort = false;
};

} // namespace Commands
