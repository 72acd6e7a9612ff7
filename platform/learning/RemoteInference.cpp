/*
 * Passes each request to the installed backend, or answers with a fixed result when there is none.
 * A request first takes its own reference to the backend under the mutex and then calls through it
 * with the mutex released. So a slow request holds up neither SetBackend nor other requests, and a
 * backend that is replaced meanwhile lives until its last request returns.
 */
#include "platform/learning/RemoteInference.h"
#include "platform/kernel/Immortal.h"

namespace Learning {
namespace {

RemoteInference::Result NoBackendResult()
{
    return {RemoteInference::Result::NoBackend, "No inference service is installed"};
}

RemoteInference::Backend::Progress Bind(RemoteInference::ProgressFunction progress, void* data)
{
    // Copies both pointers into the closure, so what `data` points to must outlive the request.
    // `progress` is called without a test for null.
    return [=](float fraction) { progress(fraction, data); };
}

} // namespace

RemoteInference& RemoteInference::GetInstance()
{
    static Kernel::Immortal<RemoteInference> instance;
    return *instance;
}

void RemoteInference::SetBackend(std::shared_ptr<Backend> backend)
{
    // The swap leaves the old backend in the parameter, which outlives the lock: if this was the
    // last reference, its destructor runs with the mutex free.
    std::lock_guard const lock(m_mutex);
    m_backend.swap(backend);
}

std::shared_ptr<RemoteInference::Backend> RemoteInference::GetBackend() const
{
    std::lock_guard const lock(m_mutex);
    return m_backend;
}

RemoteInference::TextToImageModel RemoteInference::GetDefaultTextToImageModel() const
{
    auto const backend = GetBackend();
    return backend ? backend->GetDefaultTextToImageModel() : TextToImageModel();
}

RemoteInference::Result RemoteInference::InferTextToImage(TextToImageOptions const& options, Kernel::String& prompt,
                                                          Images& output, ProgressFunction progress,
                                                          void* progressData) const
{
    // Without a backend, prompt and output stay as the caller gave them.
    auto const backend = GetBackend();
    return backend ? backend->TextToImage(options, prompt, output, Bind(progress, progressData)) : NoBackendResult();
}

RemoteInference::Result RemoteInference::InferImageRemoveBG(Raster::DynamicBitmap const& source,
                                                            Raster::ICCManager::ICCProfileSet const& profiles,
                                                            Image& output, ProgressFunction progress,
                                                            void* progressData) const
{
    auto const backend = GetBackend();
    return backend ? backend->RemoveBackground(source, profiles, output, Bind(progress, progressData))
                   : NoBackendResult();
}

} // namespace Learning
