#pragma once

#include "commands/index/IndexCommand.h"
#include "platform/kernel/PropType.h"
#include "tests/support/CommandCatalogueFamilies.h"

namespace Testing {

/// The document's index topics, for the makers of the index's commands.
inline std::vector<Commands::TopicHandle> GetTopics(Chooser const& c)
{
    auto const& index = c.GetDocument().GetIndex();
    return {index.begin(), index.end()};
}

/// Of a long chain only its top and its foot, so that a step meets the depth limit without the many between
/// outweighing the other topics.
inline Commands::TopicHandle ChooseTopic(Chooser& c)
{
    auto topics = GetTopics(c);
    std::erase_if(topics, [](Commands::TopicHandle const& topic) {
        auto const depth = topic->DistanceToRoot();
        return depth > 1 && depth + 1 < Kernel::MaxTreeDepth;
    });
    return c.OneOf(topics);
}

} // namespace Testing
