#pragma once

#include "platform/story/ComposedStory.h"
#include "platform/story/Frame.h"

#include <limits>

namespace Story {

/// A frame of a text flow, with the scale at which it shows text.
struct FlowFrame
{
    Frame const* frame = nullptr;
    Kernel::Affine textScale;
};

/// Lets composition stop with the paragraph in which the text of interest ends.
struct CompositionEndConditions
{
    CompositionEndConditions() = default;
    explicit CompositionEndConditions(StoryRange const& range) : end(range.GetIndices().end) {}

    std::size_t end = std::numeric_limits<std::size_t>::max();
    /// Or once a line stands in the last frame, which is as far as the starts of the frames need.
    bool lastFrameBegun = false;
};

/// Lays the story out through the columns of the frames, in order; there must be one. Lines wrap after spaces and
/// hyphens, or anywhere in a word that is wider than its column. What does not fit hangs below the last column.
CORVANE_API Kernel::Counted<ComposedStory const> Compose(Story const& story, std::vector<FlowFrame> const& frames,
                                                         FieldDataSource const* fields,
                                                         CompositionEndConditions const& conditions = {});

} // namespace Story
