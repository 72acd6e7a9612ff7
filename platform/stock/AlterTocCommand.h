#pragma once

#include "platform/stock/StoryEditCommand.h"
#include "platform/story/Style.h"

#include <map>
#include <memory>

class DocumentNode;

/// Gives one table of contents the settings of a TOC style, and lists the headings that these ask for.
class CORVANE_API AlterTocCommand : public StoryEditCommand
{
    CORVANE_SERIALISABLE(AlterTocCommand)

    /// Empty when the document has no such table. A style that the document lacks has the usual settings.
    static Kernel::Counted<AlterTocCommand> MakeApplyTocStyle(Story::TocAtt const* toc, Kernel::String styleName,
                                                              DocumentController const& controller);
    /// For the table that the selection holds, as TocVisitor finds it.
    static Kernel::Counted<AlterTocCommand> MakeApplyTocStyle(Kernel::Counted<Selection const> table,
                                                              Kernel::String styleName);
    /// A new TOC style with the usual settings.
    static Kernel::Counted<Story::Style const> MakeTocStyle(Kernel::String const& name);

    /// What the headings list, for each list of heading styles, found once for a run of these commands in one step.
    /// A run changes only the paragraphs of its own tables, which no table lists.
    using Listings = std::map<std::vector<Kernel::String>, Kernel::String>;
    /// Kept while the caller keeps it.
    void ShareListings(std::shared_ptr<Listings> const& listings) { m_listings = listings; }

    /// Of a run of these commands only the last reports that tables have changed.
    void SetFollowedByOthers(bool followed) { m_followedByOthers = followed; }
    bool IsFollowedByOthers() const { return m_followedByOthers; }

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Apply TOC style"); }
    void Notify(Kernel::NotificationList& notifications) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    explicit AlterTocCommand(Kernel::Counted<Selection const> table = {}, Kernel::String styleName = {})
        : StoryEditCommand(std::move(table)), m_styleName(std::move(styleName))
    {}

    void EditStory(TextNode& node, Story::Selection const& selected) override;
    /// What the table lists, one paragraph for each heading.
    Kernel::String GetEntries(DocumentNode& document, Story::TocAtt const& toc) const;

    Kernel::String m_styleName;
    bool m_followedByOthers = false;
    std::weak_ptr<Listings> m_listings;
};
