#pragma once

#include "platform/document/notifications/Notifications.h"

/// The text or formatting of these nodes' stories has changed.
class CORVANE_API StoryChangedNotification : public NodesChangedNotification
{
public:
    using NodesChangedNotification::NodesChangedNotification;
};

/// The text style sheet has changed.
class CORVANE_API TextStylesChangedNotification : public DocumentNotification
{
public:
    using DocumentNotification::DocumentNotification;
};

/// Tables of contents have been rebuilt.
class CORVANE_API TocsChangedNotification : public DocumentNotification
{
public:
    using DocumentNotification::DocumentNotification;
};

/// A text that the document puts into generated text has changed.
class CORVANE_API LocalisableStringsChangedNotification : public DocumentNotification
{
public:
    using DocumentNotification::DocumentNotification;
};

/// Asks the application to scroll to the selection.
class CORVANE_API EnsureSelectionVisibleNotification : public Kernel::Notification
{};
