/*
 * Swaps one property of one index topic, driven by a constant that the concrete command supplies.
 * That command passes itself as T, and T::Property tells the template how to reach the property
 * and under which tags to save it. GetValue reads from the topic itself, whereas SetValue goes
 * through the index.
 */
#pragma once

#include "commands/index/IndexCommand.h"
#include "framework/SwapValueCommand.h"
#include "platform/kernel/Properties.h"

namespace Commands {

/// Says how one property of a topic is read, set and saved. A setter that may refuse the value says so.
template <class Value, class SetResult = void>
struct IndexTopicProperty
{
    Value const& (Story::IndexTopic::*get)() const;
    // Topics are held as const here, so the index makes the change and gets the topic as an
    // argument.
    SetResult (Story::Index::*set)(Story::IndexTopic const*, Value const&);
    Kernel::IDTag newTag;
    Kernel::IDTag oldTag;
    char const* description;
};

/// Replaces one property of one topic. The command T names it as `T::Property`.
template <class T, class Value>
class CORVANE_API IndexTopicSetterCommand : public IndexCommand<SwapValueCommand<Value>>
{
public:
    IndexTopicSetterCommand(TopicHandle topic, Value value)
        : IndexCommand<SwapValueCommand<Value>>(std::move(value)), m_topic(std::move(topic))
    {}

    // T is still incomplete while this base is instantiated, so T::Property may be used in member
    // bodies but not in the declarations of the class.
    Kernel::LocalisedString GetDescription() const override { return CommandDescription(T::Property.description); }
    Kernel::Counted<DocumentCommand> Clone() const override
    {
        return Kernel::MakeCounted<T>(m_topic, this->m_newValue);
    }

    void Save(Kernel::OutSerialiser& out) const override
    {
        DocumentCommand::Save(out);
        SaveObjectProperty(out, "topc"_tag, m_topic);
        this->SaveValues(out, T::Property.newTag, T::Property.oldTag);
    }

    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override
    {
        LoadObjectProperty(in, "topc"_tag, m_topic);
        this->LoadValues(in, T::Property.newTag, T::Property.oldTag);
        return DocumentCommand::Load(in, store, version);
    }

protected:
    IndexTopicSetterCommand() = default;

private:
    // Has to hold before GetValue or SetValue runs: the one calls through the topic and the other
    // through the index, without a null test of their own.
    bool HasTarget() const override { return m_topic && this->GetIndex(); }
    Value GetValue() const override { return (m_topic.Get()->*T::Property.get)(); }
    void SetValue(Value const& value) override { (this->GetIndex()->*T::Property.set)(m_topic, value); }

    TopicHandle m_topic;
};

} // namespace Commands
