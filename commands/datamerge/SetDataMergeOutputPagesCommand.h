#pragma once

#include "commands/datamerge/DataMergeSettingCommand.h"

namespace Commands {

/// The pages that a merge outputs, counted from 0.
struct DataMergeOutputPages
{
    bool wholeDocument = false;
    int first = 0;
    int last = 0;
};

/// Chooses the pages that a merge with a source outputs.
class CORVANE_API SetDataMergeOutputPagesCommand : public DataMergePreviewedSettingCommand<DataMergeOutputPages>
{
    CORVANE_SERIALISABLE(SetDataMergeOutputPagesCommand)

    /// The pages may come in either order. Do fits them to the document.
    SetDataMergeOutputPagesCommand(Kernel::Counted<DataMergeSource> source, bool coversWholeDocument, int pageA,
                                   int pageB);

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Set Data Merge Page Range"); }

    void Do() override;
    bool Merge(Kernel::Counted<Command const> later) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    SetDataMergeOutputPagesCommand() = default;

    DataMergeOutputPages GetValue() const override;
    void SetValue(DataMergeOutputPages const& pages) override;
};

} // namespace Commands
