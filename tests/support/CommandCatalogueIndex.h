#pragma once

#include "commands/index/IndexCommand.h"
#include "tests/support/CommandCatalogueFamilies.h"

namespace Testing {

/// The document's index topics, for the makers of the index's commands.
inline std::vector<Commands::TopicHandle> GetTopics(Chooser const& c)
{
    auto const& index = c.GetDocument().GetIndex();
    return {index.begin(), index.end()};
}

inline Commands::TopicHandle ChooseTopic(Chooser& c)
{
    return c.OneOf(GetTopics(c));
}

} // namespace Testing
