/*
 * Wraps a request in what all of these commands share: the lock is released, the time is taken,
 * and the outcome is posted as notifications. A completion is posted for failures as well, then
 * any sequel, and last the failure message if the answer cannot be used.
 */
#include "inference/ZarvoAICommand.h"

#include "platform/document/CorvaneController.h"
#include "platform/document/DocumentController.h"
#include "platform/kernel/Timer.h"

namespace Commands {

Kernel::String FindImageFault(InferenceService::Image const& image)
{
    if (!image)
        return "The service returned no image";
    // Loading is forced first, so an image that is still pending afterwards is one that could not
    // be loaded.
    image->ForceDelayLoad();
    return image->IsPendingDelayLoad() ? "The service's image cannot be loaded" : "";
}

bool CallService(DocumentCommand const& command, ZarvoAICommandSource source, Kernel::String failureText,
                 std::function<InferenceAnswer()> const& request)
{
    using Result = InferenceService::Result;
    auto const controller = command.GetDocumentController();
    // Lasts until the function returns, so the notifications below are also posted without the
    // writer lock.
    DomainWriterUnlockSession const unlocked(controller);
    Kernel::Timer const timer;
    InferenceAnswer answer = request();
    // Only a success is turned into UnusableAnswer; a failure keeps the service's own code.
    if (answer.result.code == Result::Success && !answer.fault.empty())
        answer.result = {Result::UnusableAnswer, answer.fault};

    auto& application = CorvaneController::GetInstance();
    answer.completion->result = answer.result;
    answer.completion->elapsedMilliseconds = static_cast<std::int64_t>(timer.GetMilliseconds());
    application.PostNotification(answer.completion);
    if (answer.sequel)
        application.PostNotification(answer.sequel);
    if (answer.result.code == Result::Success)
        return true;

    Kernel::LocalisedString const message{std::move(failureText), "Remote inference"};
    application.PostNotification(
        Kernel::MakeCounted<AIOperationFailedNotification>(controller, answer.result, message, source));
    return false;
}

} // namespace Commands
