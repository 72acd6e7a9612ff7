/*
 * Answers inference requests from a scripted queue. Both kinds of request go through Work, which
 * counts the request, reports progress, runs the test's hook and picks the answer. The session
 * installs the backend and takes it out again.
 */
#include "tests/support/ScriptedBackend.h"

#include "platform/document/CommonPropertyCollections.h"

namespace Testing {

using Service = ScriptedBackend::Service;

Service::Result ScriptedBackend::TextToImage(Service::TextToImageOptions const& options, Kernel::String& prompt,
                                             Service::Images& output, Progress const& progress)
{
    lastOptions = options;
    // Noted before the answer may rewrite the prompt in place.
    lastPrompt = prompt;
    auto const answer = Work(progress);
    output = answer.images;
    prompt = answer.rewrittenPrompt.value_or(prompt);
    return answer.result;
}

Service::Result ScriptedBackend::RemoveBackground(Raster::DynamicBitmap const&,
                                                  Raster::ICCManager::ICCProfileSet const&, Service::Image& output,
                                                  Progress const& progress)
{
    auto const answer = Work(progress);
    // Without an image the caller's output stays as it was.
    if (!answer.images.empty())
        output = answer.images.front();
    return answer.result;
}

ScriptedBackend::Answer ScriptedBackend::Work(Progress const& progress)
{
    ++requestCount;
    progress(0.5f);
    if (whileWorking)
        whileWorking();
    // Copied after the hook has run, so the hook can still change the answers for the request
    // under way.
    auto answer = answers.empty() ? Answer() : answers.front();
    if (answers.size() > 1)
        answers.pop_front();
    return answer;
}

ScriptedBackendSession::ScriptedBackendSession()
{
    Service::GetInstance().SetBackend(m_backend);
}

ScriptedBackendSession::~ScriptedBackendSession()
{
    using namespace CommonPropertyCollections;
    Service::GetInstance().SetBackend(nullptr);
    // Clears what requests may have recorded, so that it does not reach the next test.
    MakeMutableSession(tagCollectionGenerationsUID)->GetPropertyCollection().Clear();
}

} // namespace Testing
