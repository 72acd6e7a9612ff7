#pragma once

#include "platform/learning/RemoteInference.h"

#include <deque>
#include <optional>

namespace Testing {

/// An inference backend that gives the answers it was told to, and notes what it was asked.
class ScriptedBackend : public Learning::RemoteInference::Backend
{
public:
    using Service = Learning::RemoteInference;

    struct Answer
    {
        Service::Images images; ///< A removal gives the first, if any.
        Service::Result result;
        std::optional<Kernel::String> rewrittenPrompt;
    };

    /// One is used up by each request, but the last stays. Without any, requests succeed with no image.
    std::deque<Answer> answers;
    /// Runs in the middle of each request, after a progress report of one half.
    std::function<void()> whileWorking;

    int requestCount = 0;
    Service::TextToImageOptions lastOptions;
    Kernel::String lastPrompt;

    Service::TextToImageModel GetDefaultTextToImageModel() const override { return {"default"}; }
    Service::Result TextToImage(Service::TextToImageOptions const& options, Kernel::String& prompt,
                                Service::Images& output, Progress const& progress) override;
    Service::Result RemoveBackground(Raster::DynamicBitmap const& source,
                                     Raster::ICCManager::ICCProfileSet const& profiles, Service::Image& output,
                                     Progress const& progress) override;

private:
    Answer Work(Progress const& progress);
};

/// Installs a ScriptedBackend for its lifetime. At its end the generations collection is emptied.
class ScriptedBackendSession
{
public:
    ScriptedBackendSession();
    ~ScriptedBackendSession();
    ScriptedBackendSession(ScriptedBackendSession const&) = delete;
    ScriptedBackendSession& operator=(ScriptedBackendSession const&) = delete;

    ScriptedBackend* operator->() const { return m_backend.get(); }

private:
    std::shared_ptr<ScriptedBackend> m_backend = std::make_shared<ScriptedBackend>();
};

} // namespace Testing
