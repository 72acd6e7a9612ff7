/*
 * Changes the text wrap style of one node as an undoable step. The constructor hands the new style
 * to the SwapValueCommand base, and three private hooks tie that base to the node: whether there
 * is one, which style it has now, and how to give it another.
 */
#pragma once

#include "framework/SwapValueCommand.h"
#include "platform/document/Node.h"

/// Sets how text is to flow around a node.
class CORVANE_API ChangeTextWrapCommand : public SwapValueCommand<Story::WrapStyle::Type>
{
    CORVANE_SERIALISABLE(ChangeTextWrapCommand)

    ChangeTextWrapCommand(Kernel::Counted<Node> node, Story::WrapStyle::Type style)
        : SwapValueCommand(style), m_node(std::move(node))
    {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Change Text Wrap"); }
    void Notify(Kernel::NotificationList& notifications) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    ChangeTextWrapCommand() = default;

    // GetValue and SetValue dereference m_node unchecked, so this has to be true before either is
    // called.
    bool HasTarget() const override { return m_node; }
    Story::WrapStyle::Type GetValue() const override { return m_node->GetTextWrapStyle(); }
    void SetValue(Story::WrapStyle::Type const& style) override { m_node->SetTextWrapStyle(style); }

    Kernel::Counted<Node> m_node;
};
