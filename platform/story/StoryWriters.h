#pragma once

#include "platform/story/Story.h"
#include "platform/story/Style.h"

// A story in the formats that other programs read. The source of the fields may be null.
namespace Story {

/// UTF-8 with a line feed for each break, and none at the end. Notes and pinned objects are left out.
CORVANE_API Kernel::String StoryToText(Story const& story, FieldDataSource const* fields);

/// An RTF document in ASCII, without pinned objects. The scales say how many of the story's units make a point.
CORVANE_API Kernel::String StoryToRtf(Story const& story, StyleSheet const& styles, FieldDataSource const* fields,
                                      double xScale, double yScale);

} // namespace Story
