/*
 * Declares the ungrouping command that works at every depth. The base class dissolves and restores
 * the groups; this class chooses them when the command is dequeued and has them visited in
 * reverse.
 */
#pragma once

#include "commands/shapes/UngroupCommandBase.h"

namespace Commands {

/// Dissolves every group in and below the selection.
class CORVANE_API UngroupAllNodesCommand : public UngroupCommandBase
{
    CORVANE_SERIALISABLE(UngroupAllNodesCommand)

    UngroupAllNodesCommand();

    static bool CanApplyTo(Kernel::Counted<Selection const> const& selection);

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Ungroup all"); }
    // Nothing is copied, because the groups are gathered afresh from the selection once the clone
    // is dequeued.
    Kernel::Counted<DocumentCommand> Clone() const override { return Kernel::MakeCounted<UngroupAllNodesCommand>(); }
    /// Inner groups first.
    bool VisitInReverse() const override { return true; }

    void PostDequeueWithMutableController(Kernel::NonCounted<DocumentController> controller) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;
};

} // namespace Commands
