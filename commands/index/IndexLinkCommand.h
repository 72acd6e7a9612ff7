#pragma once

#include "commands/index/IndexCommand.h"
#include "framework/TookEffect.h"

namespace Commands {

/// The base of the commands on the links by which a topic refers the reader to others: it removes one link and adds
/// one, either of which may be missing.
class CORVANE_API IndexLinkCommand : public IndexCommand<>
{
public:
    void Do() override { Apply(Direction::Do); }
    void Undo() override;
    void Redo() override { Apply(Direction::Redo); }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

protected:
    /// The fields of the derived command's targets.
    struct Tags
    {
        std::optional<Kernel::IDTag> added;
        std::optional<Kernel::IDTag> removed;
    };

    IndexLinkCommand(Tags tags, TopicHandle topic, TopicHandle removed, TopicHandle added)
        : m_topic(std::move(topic)), m_removed(std::move(removed)), m_added(std::move(added)), m_tags(tags)
    {}

    virtual bool CanChangeLinks() const { return GetIndex(); }

    TopicHandle m_topic;
    TopicHandle m_removed;
    TopicHandle m_added;

private:
    void Apply(Direction direction);

    Tags m_tags;
    TookEffect m_didRemove{"NoRm"_tag};
    TookEffect m_didAdd{"NoAd"_tag};
};

} // namespace Commands
