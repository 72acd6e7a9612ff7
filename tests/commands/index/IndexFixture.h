#pragma once

#include "commands/index/IndexCommand.h"
#include "tests/support/TextTest.h"

using Topics = std::vector<Commands::TopicHandle>;

/// A document whose index holds the topics A, B under A, C under B, and D. A story's text writes a mark of the topic
/// path A: B: C as "[A: B: C]".
struct IndexFixture : TextTest
{
    Commands::TopicHandle AddTopic(char const* name, Commands::TopicHandle const& parent = {})
    {
        auto const topic = MakeCounted<Story::IndexTopic>(name, parent);
        index.AddTopic(topic);
        return topic;
    }

    Topics All() const { return {index.begin(), index.end()}; }

    Story::Index& index = document->GetIndex();
    Commands::TopicHandle a = AddTopic("A");
    Commands::TopicHandle b = AddTopic("B", a);
    Commands::TopicHandle c = AddTopic("C", b);
    Commands::TopicHandle d = AddTopic("D");
};
