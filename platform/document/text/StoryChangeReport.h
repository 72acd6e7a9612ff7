#pragma once

#include "platform/document/TextNode.h"
#include "platform/document/editing/ChangeResult.h"
#include "platform/document/history/DocumentCommand.h"

/// What one phase of a command has done to stories, for its Notify.
class CORVANE_API StoryChangeReport
{
public:
    /// Makes the change, and notes what it affects both before and after.
    void Track(StoryInterface const& text, std::function<void()> const& change);
    void clear();

    void Notify(DocumentCommand& command, Kernel::NotificationList& notifications) const;

private:
    SpreadRects m_rects;
    ChangeResult m_changeResult;
};
