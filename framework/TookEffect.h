#pragma once

#include "platform/kernel/Properties.h"

/// Whether an edit in Do changed anything. Adding what is there already does not, and Undo must then not remove it.
/// Its tag is saved only when nothing changed.
class TookEffect
{
public:
    TookEffect() = default;
    explicit TookEffect(Kernel::IDTag tag) : m_tag(tag) {}

    void Set(bool tookEffect) { m_unchanged = !tookEffect; }
    explicit operator bool() const { return !m_unchanged; }

    void Save(Kernel::OutSerialiser& out) const
    {
        if (m_unchanged)
            out.SaveType(m_tag, true);
    }

    void Load(Kernel::InSerialiser const& in) { in.LoadType(m_tag, m_unchanged); }

private:
    Kernel::IDTag m_tag = "NoOp"_tag;
    bool m_unchanged = false;
};
