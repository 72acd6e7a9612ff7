#pragma once

#include "platform/document/history/DocumentCommand.h"
#include "platform/document/notifications/InferenceNotifications.h"

namespace Commands {

using InferenceService = Learning::RemoteInference;

/// What came of one request.
struct InferenceAnswer
{
    InferenceService::Result result;
    /// Why the images are of no use, whatever the result says; empty when they are.
    Kernel::String fault;
    /// To be filled in with all but the result and the time.
    Kernel::Counted<AIOperationCompletedNotification> completion =
        Kernel::MakeCounted<AIOperationCompletedNotification>();
    /// Posted straight after the completion; may be null.
    Kernel::Counted<Kernel::Notification> sequel;
};

/// For InferenceAnswer::fault: empty for an image that is there and can be read.
Kernel::String FindImageFault(InferenceService::Image const& image);

/// Makes a request without the writer lock and tells the application how it went. True when the answer can be used.
bool CallService(DocumentCommand const& command, ZarvoAICommandSource source, Kernel::String failureText,
                 std::function<InferenceAnswer()> const& request);

/// What the commands that call the inference service add to their base.
template <class Base>
class CORVANE_API ZarvoAICommand : public Base
{
public:
    bool ShouldStackForUndo() const override { return m_stackForUndo; }
    DomainCommand::ProgressType GetProgressType() const override { return DomainCommand::ProgressType::Fraction; }
    int GetProgressInterval() const override { return 0; }

protected:
    ZarvoAICommand() = default;
    explicit ZarvoAICommand(ZarvoAICommandSource source) : m_stackForUndo(true), m_source(source) {}

    bool m_stackForUndo = false;
    ZarvoAICommandSource m_source = ZarvoAICommandSource::Unknown;
};

} // namespace Commands
