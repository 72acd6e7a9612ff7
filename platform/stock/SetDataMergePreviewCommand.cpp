#include "platform/stock/SetDataMergePreviewCommand.h"

#include "platform/document/DocumentController.h"
#include "platform/kernel/Properties.h"

CORVANE_REGISTER(SetDataMergePreviewCommand, "@MPv"_tag);

Kernel::Counted<SetDataMergePreviewCommand>
SetDataMergePreviewCommand::MakeForceUpdatePreviewCommand(Kernel::Counted<DataMergeSource> source)
{
    auto command = Kernel::MakeCounted<SetDataMergePreviewCommand>(std::move(source), false, KeepRow);
    command->m_updateOnly = true;
    return command;
}

void SetDataMergePreviewCommand::Do()
{
    SetDirection(Direction::Do);
    if (!m_source)
        return;
    m_oldShown = m_source->IsPreviewShown();
    m_oldRow = m_source->GetPreviewRow();
    Apply();
}

void SetDataMergePreviewCommand::Undo()
{
    SetDirection(Direction::Undo);
    if (!m_source || m_updateOnly)
        return;
    m_source->SetPreviewShown(m_oldShown);
    m_source->SetPreviewRow(m_oldRow);
}

void SetDataMergePreviewCommand::Redo()
{
    SetDirection(Direction::Redo);
    if (m_source)
        Apply();
}

void SetDataMergePreviewCommand::Apply()
{
    if (!m_updateOnly)
        m_source->SetPreviewShown(m_newShown);
    unsigned const row = m_newRow < 0 ? m_source->GetPreviewRow() : static_cast<unsigned>(m_newRow);
    // Row 0 always stands, so there is no need to read the records for it.
    m_source->SetPreviewRow(row == 0 ? 0 : std::min(row, std::max(m_source->GetRecordCount(), 1u) - 1));
}

void SetDataMergePreviewCommand::Notify(Kernel::NotificationList& notifications)
{
    if (GetDirection() != Direction::Teardown)
        Append<DataMergePreviewChangedNotification>(notifications, GetDocumentController(), IsPreview(), m_source);
}

void SetDataMergePreviewCommand::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "Srce"_tag, m_source);
    out.SaveType("Updt"_tag, m_updateOnly);
    out.SaveType("NewS"_tag, m_newShown);
    out.SaveType("NewR"_tag, m_newRow);
    out.SaveType("OldS"_tag, m_oldShown);
    out.SaveType("OldR"_tag, m_oldRow);
    DocumentCommand::Save(out);
}

bool SetDataMergePreviewCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    LoadObjectProperty(in, "Srce"_tag, m_source);
    in.LoadType("Updt"_tag, m_updateOnly);
    in.LoadType("NewS"_tag, m_newShown);
    in.LoadType("NewR"_tag, m_newRow);
    in.LoadType("OldS"_tag, m_oldShown);
    in.LoadType("OldR"_tag, m_oldRow);
    return DocumentCommand::Load(in, store, version);
}
