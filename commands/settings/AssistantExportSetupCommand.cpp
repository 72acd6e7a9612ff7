/*
 * Gives the spreads that the document lists as pending their first export settings, and undoes or
 * repeats that. Do fills one compound command, m_inner, with filename, include and selection
 * steps, then runs it. The set-up mark on a slice page is changed directly, outside m_inner, so
 * Undo and Redo must also call SetMarks.
 */
#include "commands/settings/AssistantExportSetupCommand.h"

#include "platform/document/NodeProperties.h"
#include "platform/stock/ExportableCommands.h"
#include "platform/stock/SetCurrentSelectionCommand.h"

namespace Commands {

// The copy starts without m_inner or spreads, as Do finds them in the document when it runs.
Kernel::Counted<DocumentCommand> AssistantExportSetupCommand::Clone() const
{
    return Kernel::MakeCounted<AssistantExportSetupCommand>();
}

void AssistantExportSetupCommand::PostLoad(Kernel::NonCounted<DocumentController> controller)
{
    if (m_inner)
        m_inner->PostLoad(controller);
    DocumentCommand::PostLoad(controller);
}

void AssistantExportSetupCommand::Do()
{
    SetDirection(Direction::Do);
    m_didWork = false;
    auto const controller = GetDocumentController();
    auto const& document = controller->GetDocument();
    if (!document)
        return;
    // The document lists the spreads whose page is not set up, in document order: those that this leaves alone cost
    // nothing.
    auto const pending = document->ListRegistered(RegisteredKind::SpreadsToSetUp);
    if (pending.empty())
        return;
    bool const include = !controller->HasArtboards();
    // m_spreads may already hold entries from Load or an earlier Do, so new work shows as growth
    // past this count.
    auto const listed = m_spreads.size();
    for (Node* const node : pending) {
        auto* const spread = CachedInterfaceCast<SpreadNode>(node);
        if (spread && node->GetParent() == document && node->GetChildListType() == NodeChildListType::Main) {
            SetUp(*spread, include);
            m_spreads.emplace_back(spread);
        }
    }
    if (m_spreads.size() == listed)
        return;

    // The list has grown, so SetUp has run at least once and m_inner exists.
    if (auto const spread = controller->GetCurrentSpread())
        m_inner->AddCommand(
            Kernel::MakeCounted<SetCurrentSelectionCommand>(Selection::CreateWithSingleObject(spread->GetSlicePage())));
    m_inner->SetPreview(IsPreview());
    RunSubCommand(*m_inner);
    m_spreadsAbsent = false;
    m_didWork = true;
}

void AssistantExportSetupCommand::SetUp(SpreadNode const& spread, bool include)
{
    if (!m_inner)
        m_inner = Kernel::MakeCounted<CompoundCommand>();
    auto& page = *spread.GetSlicePage();
    if (auto name = page.GenerateDefaultFilename(*GetDocumentController(), spread); !name.empty())
        m_inner->AddCommand(Kernel::MakeCounted<SetExportableFilenameCommand>(std::move(name), &page));
    if (include)
        m_inner->AddCommand(Kernel::MakeCounted<SetExportableIncludeCommand>(true, &page));
    // Set even when no filename was generated, so that the spread still counts as set up.
    page.SetExportSetUp(true);
}

void AssistantExportSetupCommand::Undo()
{
    SetDirection(Direction::Undo);
    if (HasWork()) {
        m_inner->Undo();
        SetMarks(false);
    }
}

void AssistantExportSetupCommand::Redo()
{
    SetDirection(Direction::Redo);
    if (HasWork()) {
        m_inner->Redo();
        SetMarks(true);
    }
}

void AssistantExportSetupCommand::SetMarks(bool setUp) const
{
    for (auto const& spread : m_spreadsAbsent ? std::vector{GetDocumentController()->GetCurrentSpread()} : m_spreads) {
        if (spread && spread->GetSlicePage())
            spread->GetSlicePage()->SetExportSetUp(setUp);
    }
}

void AssistantExportSetupCommand::Notify(Kernel::NotificationList& notifications)
{
    // m_inner may still exist after a Do that found nothing; m_didWork then keeps it silent.
    if (HasWork())
        m_inner->Notify(notifications);
}

void AssistantExportSetupCommand::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "Innr"_tag, m_inner);
    // Left out when the list was absent on loading, so that the next load falls back to the
    // current spread again.
    if (!m_spreadsAbsent)
        SaveObjectArrayProperty(out, "Spds"_tag, m_spreads);
    DocumentCommand::Save(out);
}

// m_didWork is not stored: a newly created command has it true, so after loading, m_inner alone
// decides whether Undo and Redo act.
bool AssistantExportSetupCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    LoadObjectProperty(in, "Innr"_tag, m_inner);
    m_spreadsAbsent = !LoadNodeArrayProperty(in, "Spds"_tag, m_spreads, NodeKind::Spread);
    return DocumentCommand::Load(in, store, version);
}

} // namespace Commands
