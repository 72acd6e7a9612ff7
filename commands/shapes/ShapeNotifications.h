#pragma once

#include "platform/document/notifications/Notifications.h"

/// The document's list of symbols has changed.
class CORVANE_API SymbolsChangedNotification : public DocumentNotification
{
public:
    explicit SymbolsChangedNotification(Controller controller) : DocumentNotification(std::move(controller)) {}
};

/// The decoration marks or the metadata of these nodes have changed.
class CORVANE_API MetadataChangedNotification : public NodesChangedNotification
{
public:
    MetadataChangedNotification(Controller controller, Kernel::Counted<Selection const> nodes, bool preview)
        : NodesChangedNotification(std::move(nodes), std::move(controller), preview)
    {}
};

/// What the application shows as the description of these nodes may have changed.
class CORVANE_API DescriptionChangedNotification : public NodesChangedNotification
{
public:
    using NodesChangedNotification::NodesChangedNotification;
};
