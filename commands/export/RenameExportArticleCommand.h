#pragma once

#include "commands/export/ExportArticleCommand.h"
#include "framework/SwapValueCommand.h"

namespace Commands {

/// Renames an article. Renames of one article in a row are one step.
class CORVANE_API RenameExportArticleCommand : public SwapValueCommand<Kernel::String>
{
    CORVANE_SERIALISABLE(RenameExportArticleCommand)

    RenameExportArticleCommand(Kernel::Counted<ExportArticleCollector> article, Kernel::String name)
        : SwapValueCommand(std::move(name)), m_article(std::move(article))
    {}

    Kernel::LocalisedString GetDescription() const override { return ArticleCommandDescription("Rename Article"); }
    void Notify(Kernel::NotificationList& notifications) override;
    bool Merge(Kernel::Counted<Command const> later) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    RenameExportArticleCommand() = default;

    bool HasTarget() const override { return m_article; }
    Kernel::String GetValue() const override { return m_article->GetName(); }
    void SetValue(Kernel::String const& name) override { m_article->SetName(name); }

    Kernel::Counted<ExportArticleCollector> m_article;
};

} // namespace Commands
