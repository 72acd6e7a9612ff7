#pragma once

#include "platform/document/history/DocumentCommand.h"
#include "platform/kernel/Properties.h"
#include "platform/kernel/Rollback.h"

/// A command that replaces one value: Do notes the old one, Undo puts it back. The derived class says where the value
/// lives, and saves both under its own tags.
template <class Value>
class CORVANE_API SwapValueCommand : public DocumentCommand
{
public:
    void Do() override
    {
        // Noted: a preview runs Do again after a merge, and a turn that fails must leave it as it was.
        if (HasTarget())
            Kernel::Rollback::Assign(this, m_oldValue, GetValue());
        Apply(Direction::Do, m_newValue);
    }

    void Undo() override { Apply(Direction::Undo, m_oldValue); }
    void Redo() override { Apply(Direction::Redo, m_newValue); }

protected:
    explicit SwapValueCommand(Value newValue = {}) : m_newValue(std::move(newValue)) {}

    /// A stored command may name no target; it then changes nothing.
    virtual bool HasTarget() const { return true; }
    virtual Value GetValue() const = 0;
    virtual void SetValue(Value const& value) = 0;

    /// For Merge: this command sets the later one's new value from now on, also when the turn fails and is taken back.
    void TakeNewValueOf(SwapValueCommand const& later) { Kernel::Rollback::Assign(this, m_newValue, later.m_newValue); }

    void SaveValues(Kernel::OutSerialiser& out, Kernel::IDTag newTag, Kernel::IDTag oldTag) const
    {
        SaveProperty(out, newTag, m_newValue);
        SaveProperty(out, oldTag, m_oldValue);
    }

    void LoadValues(Kernel::InSerialiser const& in, Kernel::IDTag newTag, Kernel::IDTag oldTag)
    {
        LoadProperty(in, newTag, m_newValue);
        LoadProperty(in, oldTag, m_oldValue);
    }

    Value m_newValue;
    Value m_oldValue{};

private:
    void Apply(Direction direction, Value const& value)
    {
        SetDirection(direction);
        if (HasTarget())
            SetValue(value);
    }
};
