#pragma once

#include "commands/export/ExportArticleCommand.h"
#include "commands/export/ReadingOrderChange.h"

namespace Commands {

/// Moves single articles, groups, and members out of their groups, to one place in the reading order. Articles that had
/// no number get one.
class CORVANE_API MoveExportArticlesCommand : public ExportArticleCommand
{
    CORVANE_SERIALISABLE(MoveExportArticlesCommand)

    /// They go after the article with the target's number; -1 puts them first.
    MoveExportArticlesCommand(ExportArticleList articles, int target) : m_change{std::move(articles)}, m_target(target)
    {}

    Kernel::LocalisedString GetDescription() const override
    {
        return ArticleCommandDescription("Modify Reading Order");
    }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    MoveExportArticlesCommand() = default;

    void Plan(DocumentController& controller) override;
    void Apply(DocumentController& controller) override;
    void Revert(DocumentController& controller) override;

    void NumberTheUnnumbered(DocumentController& controller);
    void CloseUpMembers(ExportArticleCollector const& group, int number, std::unordered_set<void const*> const& moved);

    ReadingOrderChange m_change;
    int m_target = 0;
    /// The new number of the first moved article.
    int m_insertionPoint = 0;
    ExportArticleList m_unnumbered;
    std::vector<int> m_numbersOfUnnumbered;
};

} // namespace Commands
