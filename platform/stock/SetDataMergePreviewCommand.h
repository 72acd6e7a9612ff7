#pragma once

#include "platform/document/datamerge/DataMergeSource.h"
#include "platform/document/history/DocumentCommand.h"

/// What the source's preview shows may have changed.
class CORVANE_API DataMergePreviewChangedNotification : public DataMergeSourceNotification
{
public:
    using DataMergeSourceNotification::DataMergeSourceNotification;
};

/// Shows or hides a data merge source's preview, and chooses its record.
class CORVANE_API SetDataMergePreviewCommand : public DocumentCommand
{
    CORVANE_SERIALISABLE(SetDataMergePreviewCommand)

    static constexpr int KeepRow = -1;

    SetDataMergePreviewCommand(Kernel::Counted<DataMergeSource> source, bool shown, int row)
        : m_source(std::move(source)), m_newShown(shown), m_newRow(row)
    {}

    /// A command that only brings the row back among the records and has the preview redrawn. Its Undo leaves the row
    /// to its owner, which knows the one from before the records changed.
    static Kernel::Counted<SetDataMergePreviewCommand>
    MakeForceUpdatePreviewCommand(Kernel::Counted<DataMergeSource> source);

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Preview Data Merge"); }
    bool MakesDOMDirty() const override { return false; }

    void Do() override;
    void Undo() override;
    void Redo() override;
    void Notify(Kernel::NotificationList& notifications) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    SetDataMergePreviewCommand() = default;

    void Apply();

    Kernel::Counted<DataMergeSource> m_source;
    bool m_updateOnly = false;
    bool m_newShown = false;
    int m_newRow = KeepRow;
    bool m_oldShown = false;
    unsigned m_oldRow = 0;
};
