#pragma once

#include "framework/SelectionCommand.h"
#include "platform/kernel/Properties.h"

/// A selection command that visits in document order. The order is fixed once, when the command first sees the
/// document, and is saved: after Do the nodes may be out of the tree and have no order any more.
template <class T>
class CORVANE_API OrderedSelectionCommand : public SelectionCommand<T>
{
public:
    /// The selection as it was handed in.
    Kernel::Counted<Selection const> const& GetOrigSelection() const { return m_initialSelection; }

    Kernel::Counted<Selection const> GetSelection() override
    {
        if (!this->GetWorkingSelection()) {
            if (m_initialSelection)
                this->SetWorkingSelection(m_initialSelection->GetOrdered());
            else
                m_initialSelection = this->CreateSelectionOrdered();
        }
        return this->GetWorkingSelection();
    }

    void Save(Kernel::OutSerialiser& out) const override
    {
        SaveObjectProperty(out, "OSCo"_tag, m_initialSelection);
        SelectionCommand<T>::Save(out);
    }

    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override
    {
        LoadObjectProperty(in, "OSCo"_tag, m_initialSelection);
        return SelectionCommand<T>::Load(in, store, version);
    }

protected:
    explicit OrderedSelectionCommand(Kernel::Counted<Selection const> selection = {})
        : m_initialSelection(std::move(selection))
    {}

private:
    Kernel::Counted<Selection const> m_initialSelection;
};
