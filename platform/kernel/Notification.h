#pragma once

#include "platform/kernel/Counted.h"

#include <vector>

namespace Kernel {

/// Tells the application that something has changed.
class CORVANE_API Notification : public virtual Countable
{
public:
    static constexpr int NoDedupeId = 0;

    /// Notifications of one step that share another identifier than NoDedupeId are offered to Merge.
    virtual int GetDedupeId() const { return NoDedupeId; }
    /// The notification that stands for this one and the later one, or nothing when both must be delivered.
    virtual Counted<Notification> Merge(Counted<Notification> /*later*/) { return nullptr; }
    virtual bool ShouldForwardToFrontEnd() const { return true; }
};

using NotificationList = std::vector<Counted<Notification>>;

} // namespace Kernel
