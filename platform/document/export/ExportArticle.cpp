/*
 * Lets one collector stand for a single node or a whole group. A group's label is in its record,
 * and its number is read from its first node or, when it has none, looked up in the document. A
 * lone node's label and numbers are in the tagging that GetExportTagging finds.
 */
#include "platform/document/export/ExportArticle.h"

#include "platform/document/DocumentController.h"
#include "platform/document/NodeProperties.h"
#include "platform/document/TextNode.h"
#include "platform/kernel/Properties.h"

CORVANE_REGISTER(ExportArticle, "@XAt"_tag);
CORVANE_REGISTER(ExportArticleCollector, "@XCo"_tag);

bool ExportArticle::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    m_label.Load(in);
    return true;
}

ExportTaggingInterface& GetExportTagging(Node& node)
{
    // The frames of a story yield the same object here, by which a listing recognises them as one.
    if (auto const* const text = CachedInterfaceCast<TextNode>(&node))
        return *text->GetTextFlow();
    return node;
}

ExportArticleList ExportArticleCollector::Unpack() const
{
    ExportArticleList members;
    // The new collectors carry no record, so each answers with its node's own label and sequence
    // index. A group without members gives an empty list.
    for (auto const& node : m_nodes)
        members.push_back(Kernel::MakeCounted<ExportArticleCollector>(node));
    return members;
}

int ExportArticleCollector::GetArticleIndex(DocumentController const& controller) const
{
    if (!m_nodes.empty())
        return GetExportTagging(*m_nodes.front()).GetArticleIndex();
    return controller.GetDocument()->FindArticleNumber(m_article);
}

void ExportArticleCollector::SetArticleIndex(int number)
{
    for (auto const& node : m_nodes)
        GetExportTagging(*node).SetArticleIndex(number);
}

int ExportArticleCollector::GetSequenceIndex() const
{
    // Without a record there is exactly one node, so front() is valid; Load checks this.
    return m_article ? NoExportNumber : GetExportTagging(*m_nodes.front()).GetSequenceIndex();
}

void ExportArticleCollector::SetSequenceIndex(int number)
{
    if (!m_article)
        GetExportTagging(*m_nodes.front()).SetSequenceIndex(number);
}

void ExportArticleCollector::SetHide(bool hidden, bool autoHide)
{
    GetLabel().hidden = hidden;
    GetLabel().autoHide = autoHide;
}

ExportLabel& ExportArticleCollector::GetLabel() const
{
    // Returns the kept label itself, not a copy, because GetIdentity compares collectors by its
    // address.
    return m_article ? m_article->GetExportLabel() : GetExportTagging(*m_nodes.front()).GetExportLabel();
}

void ExportArticleCollector::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "Artc"_tag, m_article);
    SaveObjectArrayProperty(out, "Nods"_tag, m_nodes);
}

bool ExportArticleCollector::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    LoadObjectProperty(in, "Artc"_tag, m_article);
    LoadNodeArrayProperty(in, "Nods"_tag, m_nodes, NodeKind::Content);
    // A group may be empty, but a collector without a record needs its one node. A node listed
    // twice fails the load.
    return AreDistinctObjects(m_nodes) && (m_article || m_nodes.size() == 1);
}
