#pragma once

#include "platform/document/notifications/Notifications.h"

/// Something that the user should know about a source's records.
struct DataMergeWarning
{
    Kernel::LocalisedString message;
    /// Indexes among the unfiltered records; none when the warning concerns the whole source.
    std::vector<unsigned> records;
};

/// Brings one warning to the user.
class CORVANE_API DataMergeWarningNotification : public DocumentNotification
{
public:
    DataMergeWarningNotification(Controller controller, DataMergeWarning warning)
        : DocumentNotification(std::move(controller)), m_warning(std::move(warning))
    {}

    DataMergeWarning const& GetWarning() const { return m_warning; }

private:
    DataMergeWarning m_warning;
};

/// Collects the warnings of one update of a source.
class CORVANE_API DataMergeWarningSink : public virtual Kernel::Countable
{
public:
    void Add(DataMergeWarning warning) { m_warnings.push_back(std::move(warning)); }
    /// A warning of the platform's own about the whole source.
    void AddGeneral(Kernel::String text) { Add({{std::move(text), "Data merge warning"}, {}}); }

    std::size_t GetCount() const { return m_warnings.size(); }
    /// A sink of the first `count` warnings.
    Kernel::Counted<DataMergeWarningSink> CopyFirst(std::size_t count) const
    {
        auto copy = Kernel::MakeCounted<DataMergeWarningSink>();
        copy->m_warnings.assign(m_warnings.begin(), m_warnings.begin() + static_cast<std::ptrdiff_t>(count));
        return copy;
    }

    /// Adds those of another sink from the one at `first` on.
    void AppendFrom(DataMergeWarningSink const& other, std::size_t first)
    {
        m_warnings.insert(m_warnings.end(), other.m_warnings.begin() + static_cast<std::ptrdiff_t>(first),
                          other.m_warnings.end());
    }

    void Notify(Kernel::NotificationList& notifications, DocumentNotification::Controller const& controller) const
    {
        for (auto const& warning : m_warnings)
            Append<DataMergeWarningNotification>(notifications, controller, warning);
    }

private:
    std::vector<DataMergeWarning> m_warnings;
};
