#pragma once

#include "commands/export/ExportArticleCommand.h"
#include "commands/export/ReadingOrderChange.h"

namespace Commands {

/// Makes single articles, and members of any group, members of one group. Groups do not nest, so listed ones stay put.
class CORVANE_API ReparentExportArticlesCommand : public ExportArticleCommand
{
    CORVANE_SERIALISABLE(ReparentExportArticlesCommand)

    /// The parent is the group's article number; any other number changes nothing. The articles go in front of the
    /// member whose sequence number is the position, or last when that is negative or too large.
    ReparentExportArticlesCommand(ExportArticleList articles, int parent, int position)
        : m_change{std::move(articles)}, m_parent(parent), m_position(position)
    {}

    Kernel::LocalisedString GetDescription() const override
    {
        return ArticleCommandDescription("Modify Reading Order");
    }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    ReparentExportArticlesCommand() = default;

    void Plan(DocumentController& controller) override;
    void Apply(DocumentController& controller) override;
    void Revert(DocumentController& controller) override { m_change.Revert(controller); }

    void PlanMembers(DocumentController const& controller, ExportArticleCollector const& group,
                     std::unordered_set<void const*> const& moved);

    ReadingOrderChange m_change;
    /// After Do, these are the new numbers of the first moved article.
    int m_parent = 0;
    int m_position = 0;
};

} // namespace Commands
