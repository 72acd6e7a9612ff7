#pragma once

#include "platform/kernel/Notification.h"
#include "platform/kernel/String.h"

#include <cstdint>

/// One undoable step. The queue calls Do once, then Undo and Redo in turn, and Notify after each.
class CORVANE_API Command : public virtual Kernel::Countable
{
public:
    /// The name in the undo history.
    virtual Kernel::LocalisedString GetDescription() const = 0;

    virtual void Do() = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    /// The command leaves the history for good.
    virtual void Teardown() = 0;

    /// Appends what the step just taken has changed.
    virtual void Notify(Kernel::NotificationList& notifications) = 0;

    virtual bool CanMerge(Kernel::Counted<Command const> later) const = 0;
    /// True when this command now also stands for the later one.
    virtual bool Merge(Kernel::Counted<Command const> /*later*/) { return false; }
};

/// A command that runs under a controller's writer lock, with a direction and progress.
class CORVANE_API DomainCommand : public Command
{
public:
    enum class Direction
    {
        Do = 0,
        Undo = 1,
        Redo = 2,
        Teardown = 3,
    };

    /// What the application shows while the command runs.
    enum class ProgressType
    {
        None = 0,
        Indeterminate = 1,
        Fraction = 2,
    };

    /// Why ValidateUntrusted refused the command.
    enum class Refusal : std::uint32_t
    {
        ForeignSelection = 1,
        NotApplicable = 2,
        BitmapMismatch = 8,
    };

    /// The step being taken, or else the last one.
    Direction GetDirection() const { return m_direction; }
    void Teardown() override { SetDirection(Direction::Teardown); }

    /// Asked after Do.
    virtual bool ShouldStackForUndo() const { return true; }
    /// Only a command that is not stacked may leave a preview standing.
    virtual bool ClearsPreviewCommands() const { return true; }

    virtual ProgressType GetProgressType() const { return ProgressType::None; }
    /// Milliseconds before progress is shown.
    virtual int GetProgressInterval() const { return 500; }
    /// The flag that cancels the command, if it can be cancelled; see Kernel::IsAborted.
    virtual bool* GetProgressAbortPointer() const { return nullptr; }

    /// Whether a command that came from outside is fit to run.
    virtual bool ValidateUntrusted() { return true; }
    bool IsUntrusted() const { return m_untrusted; }
    void MarkUntrusted() { m_untrusted = true; }
    bool WasRefusedFor(Refusal reason) const { return (m_refusals & static_cast<std::uint32_t>(reason)) != 0; }

protected:
    void SetDirection(Direction direction) { m_direction = direction; }

    /// For `return Refuse(reason);` in ValidateUntrusted.
    bool Refuse(Refusal reason)
    {
        m_refusals |= static_cast<std::uint32_t>(reason);
        return false;
    }

private:
    Direction m_direction = Direction::Do;
    std::uint32_t m_refusals = 0;
    bool m_untrusted = false;
};
