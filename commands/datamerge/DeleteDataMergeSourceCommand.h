#pragma once

#include "commands/datamerge/DataMergeCommand.h"

namespace Commands {

/// Hides a data merge source's preview and removes the source from the document.
class CORVANE_API DeleteDataMergeSourceCommand : public DataMergeCommand<DocumentCommand>
{
    CORVANE_SERIALISABLE(DeleteDataMergeSourceCommand)

    explicit DeleteDataMergeSourceCommand(Kernel::Counted<DataMergeSource> source) : DataMergeCommand(std::move(source))
    {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Delete Data Merge Source"); }

    void Do() override;
    void Undo() override;
    void Redo() override;
    void Notify(Kernel::NotificationList& notifications) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    static constexpr int NotRemoved = -1;

    DeleteDataMergeSourceCommand() = default;

    bool WasRemoved() const { return m_source && m_index >= 0; }
    DocumentNode& GetDocument() const;
    /// Read only: the sources are edited one at a time, through the document, which notes only that one.
    std::vector<Kernel::Counted<DataMergeSource>> const& GetSources() const;

    int m_index = NotRemoved;
};

} // namespace Commands
