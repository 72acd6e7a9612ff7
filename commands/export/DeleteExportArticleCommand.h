#pragma once

#include "commands/export/ArticleGroupCommand.h"

namespace Commands {

/// Removes an article group. Its members become articles of their own in its place.
class CORVANE_API DeleteExportArticleCommand : public ArticleGroupCommand
{
    CORVANE_SERIALISABLE(DeleteExportArticleCommand)

    /// A negative index changes nothing.
    explicit DeleteExportArticleCommand(int index = NoExportNumber) : ArticleGroupCommand(index) {}

    Kernel::LocalisedString GetDescription() const override { return ArticleCommandDescription("Remove Article"); }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    void Plan(DocumentController& controller) override;
    void Apply(DocumentController& controller) override;
    void Revert(DocumentController& controller) override;

    ExportArticleList GetMembers() const;

    /// What had the number, and the sequence numbers of the first one's nodes.
    ExportArticleList m_articles;
    std::vector<int> m_sequences;
};

} // namespace Commands
