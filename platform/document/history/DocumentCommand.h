#pragma once

#include "platform/document/history/Command.h"
#include "platform/kernel/Serialisable.h"

#include <chrono>

class DocumentController;
class Selection;

namespace Raster {
class BlockDeduplicationSupport;
}

/// The base of every command that edits a document and can be stored.
class CORVANE_API DocumentCommand : public DomainCommand, public Kernel::Serialisable
{
    CORVANE_SERIALISABLE_BASE()

    /// Set from PostDequeueWithMutableController or PostLoad on.
    Kernel::Counted<DocumentController> GetDocumentController() const { return m_controller.Lock(); }
    void SetDocumentController(Kernel::NonCounted<DocumentController> controller);

    /// Called before Do, to prepare what needs the document. It may be called more than once.
    virtual void PostDequeueWithMutableController(Kernel::NonCounted<DocumentController> controller);
    /// Called after Load. An owner forwards this, like the above, to its sub-commands.
    virtual void PostLoad(Kernel::NonCounted<DocumentController> controller);
    /// Prepares and does a sub-command that was built while this one runs.
    void RunSubCommand(DocumentCommand& command) const;

    /// A command with the same parameters that has not been done; nothing when it cannot be copied.
    virtual Kernel::Counted<DocumentCommand> Clone() const { return nullptr; }
    /// The command to run instead, for a class that is kept only so that stored data can be read.
    virtual Kernel::Counted<DocumentCommand> GetReplacementCommand() { return nullptr; }
    /// What the command works on: the document's current selection unless it has its own.
    virtual Kernel::Counted<Selection const> GetSelection();

    /// A preview is shown but not stacked: the queue takes it back before the next command.
    bool IsPreview() const { return m_preview; }
    void SetPreview(bool preview) { m_preview = preview; }

    bool CanMerge(Kernel::Counted<Command const> later) const override;
    /// How soon the next command must follow to be offered to Merge.
    virtual std::chrono::milliseconds MergeTimeout() const { return std::chrono::seconds(1); }

    /// Lets the bitmaps that the command keeps share equal tiles with others. The abort flag may be null.
    virtual void Deduplicate(Raster::BlockDeduplicationSupport& /*support*/, bool const* /*abort*/) {}

    /// How many levels of commands this one is, itself and those it holds, counted up to `limit` and then no further.
    /// One for a command that holds none, or that many as a stream held in it.
    virtual int CountCommandLevels(int /*limit*/) const { return m_levelsRead; }

    virtual bool MakesDOMDirty() const { return true; }
    virtual bool CanOnlyOperateOnCurrentSpread() const { return false; }

    // For the application's menus and macro recorder.
    virtual bool CanRepeat() const { return false; }
    virtual bool IsUnsupportedBeta() const { return false; }
    virtual bool ShouldStackForMacro() const { return true; }
    virtual bool ShouldPresentInMacro() const { return true; }

    /// A progress function that passes each fraction on to the controller.
    static void Progress(float fraction, void* command);
    /// The data for Progress, and for any function that a derived class puts in its place.
    void* GetProgressData() { return this; }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;
    bool RunsForEachOwner() const final { return true; }
    void SetLevelsRead(int levels) final { m_levelsRead = levels; }

private:
    Kernel::Weak<DocumentController> m_controller; // which owns the history, and so this command
    bool m_preview = false;
    int m_levelsRead = 1;
};

/// A description with the usual translation context.
inline Kernel::LocalisedString CommandDescription(Kernel::String text)
{
    return {std::move(text), "Command description"};
}
