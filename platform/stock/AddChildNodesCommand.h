#pragma once

#include "framework/OrderedSelectionCommand.h"
#include "platform/document/editing/StructureCommandHelper.h"
#include "platform/document/notifications/SpreadRects.h"
#include "platform/document/selection/SelectionChange.h"

/// Where new nodes go.
enum class InsertionMode
{
    /// Last in a child list of the first selected node; as OnSpread when no node is selected.
    InsideSelection = 1,
    /// On top of the current spread's content.
    OnSpread = 6,
};

struct AddChildNodesOptions
{
    bool selectNewNodes = true;
    NodeChildListType list = NodeChildListType::Main;
    InsertionMode mode = InsertionMode::OnSpread;
};

/// Inserts new nodes. They are handed over placed in spread space, and keep that place in their parent.
class CORVANE_API AddChildNodesCommand : public OrderedSelectionCommand<AddChildNodesCommand>,
                                         public StructureCommandHelper
{
    CORVANE_SERIALISABLE(AddChildNodesCommand)

    explicit AddChildNodesCommand(AddChildNodesOptions const& options = {},
                                  Kernel::Counted<Selection const> selection = {})
        : OrderedSelectionCommand(std::move(selection)), m_options(options)
    {}

    /// Before Do, which drops any node that cannot be inserted.
    void AddNode(Kernel::Counted<Node> node) { m_nodes.push_back(std::move(node)); }

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Add Objects"); }

    void Do() override;
    void Undo() override;
    void Redo() override;
    void Notify(Kernel::NotificationList& notifications) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

protected:
    std::vector<Kernel::Counted<Node>> const& GetAddedNodes() const { return m_nodes; }
    /// Forgets the nodes and all that an earlier Do did with them.
    void ClearNodes();

private:
    void ChooseParent();

    AddChildNodesOptions m_options;
    std::vector<Kernel::Counted<Node>> m_nodes;
    /// Set by Do; from then on the nodes are placed in its base space.
    Kernel::Counted<Node> m_parent;
    SelectionChange m_selections;
    SpreadRects m_nodeRects;
};
