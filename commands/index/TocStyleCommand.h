#pragma once

#include "framework/SubCommands.h"
#include "platform/document/text/TocVisitor.h"
#include "platform/stock/AlterTocCommand.h"
#include "platform/stock/TextStyleCommand.h"

namespace Commands {

/// The base of the commands that change a TOC style: first the style sheet, then the tables of contents that use it.
/// Do builds and runs sub-commands for both, and every later phase goes through those.
class CORVANE_API TocStyleCommand : public DocumentCommand
{
public:
    void PostDequeueWithMutableController(Kernel::NonCounted<DocumentController> controller) override;
    void PostLoad(Kernel::NonCounted<DocumentController> controller) override;
    void Undo() override;
    void Redo() override;
    void Notify(Kernel::NotificationList& notifications) override;

protected:
    using Tocs = std::vector<TocVisitor::Table>;

    /// Drops the sub-commands of an earlier run, which a stored command may bring along.
    void BeginDo();
    /// In document order.
    Tocs FindTocsUsing(Kernel::String const& styleName) const;
    void ApplyTocStyle(Tocs const& tocs, Kernel::String const& styleName);
    /// Lets the derived command adjust each of those sub-commands before it runs.
    virtual void PrepareTocCommand(AlterTocCommand& /*command*/, bool /*isLast*/) const {}

    SubCommands<TextStyleCommand> m_styleCommands;
    SubCommands<AlterTocCommand> m_tocCommands;
};

} // namespace Commands
