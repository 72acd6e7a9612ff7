#pragma once

#include "platform/kernel/Immortal.h"
#include "platform/kernel/String.h"
#include "platform/raster/DynamicBitmap.h"
#include "platform/raster/DynamicBuffer.h"
#include "platform/raster/ICCManager.h"

#include <memory>
#include <mutex>

namespace Learning {

/// The way to generative models. It runs none itself: it hands each request to the backend that the host has
/// installed, and without one every request fails. Calls block until the answer is there. Safe from several threads.
class CORVANE_API RemoteInference
{
public:
    using Image = Kernel::Counted<Raster::DynamicBitmap>;
    using Images = std::vector<Image>;
    using ProgressFunction = void (*)(float fraction, void* data);

    struct Result
    {
        /// Positive codes are the backend's own.
        static constexpr int Success = 0;
        static constexpr int NoBackend = -1;
        static constexpr int UnusableAnswer = -2;

        int code = Success;
        Kernel::String message;
    };

    /// One of the backend's models.
    struct TextToImageModel
    {
        Kernel::String name;

        bool operator==(TextToImageModel const&) const = default;
    };

    enum class TextToImageAspect
    {
        Square = 0,
        Landscape = 1,
        Portrait = 2,
    };

    /// What the result takes from the input image.
    enum class TextToImageGuidanceMode
    {
        None = 0,
        Composition = 1,
        Style = 2,
    };

    /// Other values are passed on to the backend as they are.
    enum class GenerationStyle
    {
        None = 0,
        Vector = 8,
    };

    /// All of a request but its prompt.
    struct TextToImageOptions
    {
        TextToImageModel model;
        TextToImageAspect aspect = TextToImageAspect::Square;
        std::shared_ptr<Raster::DynamicBuffer const> inputImage; ///< RGBA8; may be null.
        TextToImageGuidanceMode guidanceMode = TextToImageGuidanceMode::None;
        Kernel::String secondaryText;
        bool enhancePrompt = false;
        GenerationStyle style = GenerationStyle::None;
        int imageCount = 0;
    };

    /// The host's connection to a service. It may report progress from any thread until it returns. A command asks it
    /// from inside a step, so it must not call the queue of that document: such a call throws a Kernel::Exception.
    class CORVANE_API Backend
    {
    public:
        using Progress = std::function<void(float fraction)>;

        virtual ~Backend() = default;

        virtual TextToImageModel GetDefaultTextToImageModel() const = 0;
        /// Appends sRGB images, and may rewrite the prompt.
        virtual Result TextToImage(TextToImageOptions const& options, Kernel::String& prompt, Images& output,
                                   Progress const& progress) = 0;
        /// The output has the source's size and profiles, and any format.
        virtual Result RemoveBackground(Raster::DynamicBitmap const& source,
                                        Raster::ICCManager::ICCProfileSet const& profiles, Image& output,
                                        Progress const& progress) = 0;
    };

    static RemoteInference& GetInstance();

    /// Null removes it. Requests that are under way finish with the old one.
    void SetBackend(std::shared_ptr<Backend> backend);

    /// Nameless without a backend.
    TextToImageModel GetDefaultTextToImageModel() const;
    Result InferTextToImage(TextToImageOptions const& options, Kernel::String& prompt, Images& output,
                            ProgressFunction progress, void* progressData) const;
    Result InferImageRemoveBG(Raster::DynamicBitmap const& source, Raster::ICCManager::ICCProfileSet const& profiles,
                              Image& output, ProgressFunction progress, void* progressData) const;

private:
    friend class Kernel::Immortal<RemoteInference>;
    RemoteInference() = default;

    std::shared_ptr<Backend> GetBackend() const;

    mutable std::mutex m_mutex;
    std::shared_ptr<Backend> m_backend;
};

} // namespace Learning
