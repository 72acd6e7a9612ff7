/*
 * Keeps and stores the number and the record that the derived commands work with.
 */
#pragma once

#include "commands/export/ExportArticleCommand.h"
#include "platform/kernel/Properties.h"

namespace Commands {

/// A command that adds or removes the record of one article group.
class CORVANE_API ArticleGroupCommand : public ExportArticleCommand
{
public:
    void Save(Kernel::OutSerialiser& out) const override
    {
        DocumentCommand::Save(out);
        out.SaveType("idx."_tag, m_index);
        SaveObjectProperty(out, "arti"_tag, m_article);
    }

    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override
    {
        in.LoadType("idx."_tag, m_index);
        LoadObjectProperty(in, "arti"_tag, m_article);
        return DocumentCommand::Load(in, store, version);
    }

protected:
    explicit ArticleGroupCommand(int index) : m_index(index) {}

    // While this is negative, Apply and Revert of the derived commands change nothing.
    int m_index;
    // Adding keeps the new record here to set it again, and removing keeps the old one for Revert.
    Kernel::Counted<ExportArticle> m_article;
};

} // namespace Commands
