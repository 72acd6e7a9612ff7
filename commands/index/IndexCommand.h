#pragma once

#include "platform/document/DocumentController.h"
#include "platform/document/notifications/Notifications.h"

namespace Commands {

using TopicHandle = Kernel::Counted<Story::IndexTopic const>;

/// Adds to a command base what all commands on the document's index share.
template <class Base = DocumentCommand>
class CORVANE_API IndexCommand : public Base
{
public:
    /// Whatever the direction, and also when nothing changed.
    void Notify(Kernel::NotificationList& notifications) override
    {
        Append<IndexTopicsChangedNotification>(notifications, this->GetDocumentController());
    }

protected:
    using Base::Base;

    /// Null when the controller has no document.
    Story::Index* GetIndex() const
    {
        auto const document = this->GetDocumentController()->GetDocument();
        return document ? &document->GetIndex() : nullptr;
    }
};

} // namespace Commands
