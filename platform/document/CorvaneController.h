#pragma once

#include "platform/document/settings/DocumentDefaults.h"
#include "platform/kernel/Immortal.h"
#include "platform/kernel/Notification.h"
#include "platform/raster/ResamplerType.h"

#include <atomic>
#include <functional>
#include <mutex>

/// What belongs to the application rather than to one document. Safe to use from several threads.
class CORVANE_API CorvaneController
{
public:
    using Listener = std::function<void(Kernel::Counted<Kernel::Notification> const&)>;

    static CorvaneController& GetInstance();

    /// The listener hears one notification at a time, in order, on the thread that posts it. A command may be waiting
    /// for it, so it must not use that document's queue: a call into it throws a Kernel::Exception. What the listener
    /// throws while a step stands is traced and goes no further.
    void SetNotificationListener(Listener listener);
    /// For news that cannot wait for a command's Notify. Call it without the writer lock. Posted during a step, it is
    /// heard once the step stands, and not at all when the step is taken back.
    void PostNotification(Kernel::Counted<Kernel::Notification> const& notification);

    /// What documents start with when they are created or opened. Each keeps a copy of its own from then on.
    DocumentDefaults GetDocumentDefaults() const;
    void SetDocumentDefaults(DocumentDefaults defaults);
    /// Edits them in one step, so that an edit from a document on another thread is not lost.
    void EditDocumentDefaults(std::function<void(DocumentDefaults&)> const& edit);

    /// How the user wants enlarged bitmaps drawn.
    Raster::ResamplerType GetUpViewResamplerType() const { return m_upViewResampler; }
    void SetUpViewResamplerType(Raster::ResamplerType type) { m_upViewResampler = type; }

private:
    friend class Kernel::Immortal<CorvaneController>;
    CorvaneController() = default;

    std::atomic<Raster::ResamplerType> m_upViewResampler{Raster::ResamplerType::Bilinear};
    mutable std::mutex m_defaultsMutex;
    DocumentDefaults m_defaults;
    std::recursive_mutex m_listenerMutex;
    Listener m_listener;
};
