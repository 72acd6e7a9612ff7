/*
 * Declares the undoable command that hides or shows export articles. Both constructors fill the
 * same list, so a single article is handled as a list of one. Plan, Apply and Revert are private
 * overrides, meant to be called through the base class.
 */
#pragma once

#include "commands/export/ExportArticleCommand.h"

namespace Commands {

/// Hides articles from the reader, or shows them. Either way the choice is no longer automatic.
class CORVANE_API SetHideExportArticleFromReaderCommand : public ExportArticleCommand
{
    CORVANE_SERIALISABLE(SetHideExportArticleFromReaderCommand)

    SetHideExportArticleFromReaderCommand(Kernel::Counted<ExportArticleCollector> article, bool hide)
        : m_hide(hide), m_articles{std::move(article)}
    {}
    SetHideExportArticleFromReaderCommand(ExportArticleList articles, bool hide)
        : m_hide(hide), m_articles(std::move(articles))
    {}

    Kernel::LocalisedString GetDescription() const override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    // Leaves the lists empty for Load to fill.
    SetHideExportArticleFromReaderCommand() = default;

    void Plan(DocumentController& controller) override;
    void Apply(DocumentController& controller) override;
    void Revert(DocumentController& controller) override;
    bool ChangesNumbers() const override { return false; }

    bool m_hide = true;
    // Both flag lists run parallel to m_articles and stay empty until Plan or Load fills them.
    std::vector<bool> m_oldAutoHide;
    std::vector<bool> m_oldHidden;
    ExportArticleList m_articles;
};

} // namespace Commands
