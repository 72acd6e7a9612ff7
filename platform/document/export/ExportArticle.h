#pragma once

#include "platform/document/Node.h"

class DocumentController;
class ExportArticleCollector;

using ExportArticleList = std::vector<Kernel::Counted<ExportArticleCollector>>;

/// The record of an article group. Its members are the nodes that carry the number under which the document keeps it.
class CORVANE_API ExportArticle : public Kernel::Serialisable
{
    CORVANE_SERIALISABLE(ExportArticle)

    /// Changes through it can be taken back.
    ExportLabel& GetExportLabel()
    {
        Kernel::Rollback::Keep(this, m_label);
        return m_label;
    }

    void Save(Kernel::OutSerialiser& out) const override { m_label.Save(out); }
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    ExportLabel m_label;
};

/// Where a node's numbers are kept. The frames of a story share those of their flow.
CORVANE_API ExportTaggingInterface& GetExportTagging(Node& node);

/// A view of one node or one group in the reading order. Its list of nodes is fixed; all else is read when asked for.
class CORVANE_API ExportArticleCollector : public Kernel::Serialisable
{
    CORVANE_SERIALISABLE(ExportArticleCollector)

    using Nodes = std::vector<Kernel::Counted<Node>>;

    /// Neither the node nor the record may be null.
    explicit ExportArticleCollector(Kernel::Counted<Node> node) : m_nodes{std::move(node)} {}
    explicit ExportArticleCollector(Kernel::Counted<ExportArticle> article, Nodes members = {})
        : m_article(std::move(article)), m_nodes(std::move(members))
    {}

    /// Empty unless this is a group.
    Kernel::Counted<ExportArticle> const& GetArticle() const { return m_article; }
    Nodes const& GetNodes() const { return m_nodes; }
    /// One collector for each node.
    ExportArticleList Unpack() const;

    int GetArticleIndex(DocumentController const& controller) const;
    /// Numbers the nodes. A group's record stays where it is.
    void SetArticleIndex(int number);
    /// A group has none, and ignores a new one.
    int GetSequenceIndex() const;
    void SetSequenceIndex(int number);

    Kernel::String const& GetName() const { return GetLabel().name; }
    void SetName(Kernel::String name) { GetLabel().name = std::move(name); }
    bool IsHidden() const { return GetLabel().hidden; }
    bool IsAutoHide() const { return GetLabel().autoHide; }
    void SetHide(bool hidden, bool autoHide);

    /// The same for all collectors of one group, node or story.
    void const* GetIdentity() const { return &GetLabel(); }
    bool Matches(ExportArticleCollector const* other) const { return other && other->GetIdentity() == GetIdentity(); }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    ExportArticleCollector() = default;

    ExportLabel& GetLabel() const;

    Kernel::Counted<ExportArticle> m_article;
    Nodes m_nodes;
};
