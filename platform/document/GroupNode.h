#pragma once

#include "platform/document/Node.h"

/// A node that only gathers others and draws nothing itself.
class CORVANE_API LogicalNode : public Node
{
protected:
    Kernel::RectT<double> GetOwnVisibleBox(Geometry::Transform const&) const override { return Kernel::EmptyBox; }
    bool KeepsSteadyBoxes() const override { return true; }
};

/// The ordinary group.
class CORVANE_API GroupNode : public LogicalNode
{
    CORVANE_SERIALISABLE(GroupNode)

protected:
    Kernel::Counted<Node> CloneWithoutChildren() const override { return Kernel::MakeCounted<GroupNode>(*this); }
};

/// A group whose children's transform constraints are meant for resizing the group.
class CORVANE_API ConstraintsGroupNode : public LogicalNode
{
    CORVANE_SERIALISABLE(ConstraintsGroupNode)

protected:
    Kernel::Counted<Node> CloneWithoutChildren() const override
    {
        return Kernel::MakeCounted<ConstraintsGroupNode>(*this);
    }
};

/// A group that also shows contents kept in step with a shared copy.
class CORVANE_API CloudSyncedNode : public LogicalNode
{
    CORVANE_SERIALISABLE(CloudSyncedNode)

    Node* GetBoxContents() const { return GetFirstChild(NodeChildListType::BoxContents); }

protected:
    Kernel::Counted<Node> CloneWithoutChildren() const override { return Kernel::MakeCounted<CloudSyncedNode>(*this); }
};
