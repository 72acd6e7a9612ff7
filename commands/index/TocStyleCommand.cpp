/*
 * Carries a change of a TOC style through two lists of sub-commands, one for the style sheet and
 * one for the tables of contents. A derived Do calls BeginDo, runs its style commands and hands
 * the tables it found to ApplyTocStyle, which makes and runs their commands one by one.
 */
#include "commands/index/TocStyleCommand.h"

#include "platform/document/text/TocVisitor.h"

#include <unordered_map>

namespace Commands {

TocStyleCommand::Tocs TocStyleCommand::FindTocsUsing(Kernel::String const& styleName) const
{
    auto tocs = TocVisitor::FindTables(*GetDocumentController());
    std::erase_if(tocs, [&](TocVisitor::Table const& table) { return table.toc->GetTocStyleName() != styleName; });
    return tocs;
}

void TocStyleCommand::BeginDo()
{
    SetDirection(Direction::Do);
    m_styleCommands.clear();
    m_tocCommands.clear();
}

void TocStyleCommand::ApplyTocStyle(Tocs const& tocs, Kernel::String const& styleName)
{
    // Each table is looked for again where it stood, as those before it may have moved its text, though never into
    // another story; an attribute that several tables share goes to the first that still has it.
    auto const listings = std::make_shared<AlterTocCommand::Listings>();
    // Grouped by attribute: if the tables at nodes A and B share one, the search for either starts
    // at A and goes on to B only if A no longer has it. The raw pointers are borrowed from tocs.
    std::unordered_map<Story::TocAtt const*, std::vector<TextNode*>> places;
    for (auto const& table : tocs)
        places[table.toc.Get()].push_back(table.node.Get());
    for (auto const& table : tocs) {
        Kernel::Counted<Selection const> found;
        for (auto* const node : places[table.toc.Get()]) {
            if ((found = TocVisitor::FindTable(*node, table.toc)))
                break;
        }
        if (auto const command = AlterTocCommand::MakeApplyTocStyle(found, styleName)) {
            command->ShareListings(listings);
            // Comparing addresses works only because table is a reference into tocs; a copy would
            // never be the last.
            PrepareTocCommand(*command, &table == &tocs.back());
            m_tocCommands.Run(command, *this);
        }
    }
}

void TocStyleCommand::PostDequeueWithMutableController(Kernel::NonCounted<DocumentController> controller)
{
    DocumentCommand::PostDequeueWithMutableController(controller);
    m_styleCommands.PostDequeueWithMutableController(controller);
    m_tocCommands.PostDequeueWithMutableController(controller);
}

void TocStyleCommand::PostLoad(Kernel::NonCounted<DocumentController> controller)
{
    DocumentCommand::PostLoad(controller);
    m_styleCommands.PostLoad(controller);
    m_tocCommands.PostLoad(controller);
}

void TocStyleCommand::Undo()
{
    SetDirection(Direction::Undo);
    // The tables' commands ran after the style sheet's, so they are taken back first.
    m_tocCommands.Undo();
    m_styleCommands.Undo();
}

void TocStyleCommand::Redo()
{
    SetDirection(Direction::Redo);
    m_styleCommands.Redo();
    m_tocCommands.Redo();
}

void TocStyleCommand::Notify(Kernel::NotificationList& notifications)
{
    m_styleCommands.Notify(notifications);
    m_tocCommands.Notify(notifications);
}

} // namespace Commands
