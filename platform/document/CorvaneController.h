#pragma once

#include "platform/kernel/Export.h"
#include "platform/raster/ResamplerType.h"

#include <atomic>

/// What belongs to the application rather than to one document. Safe to use from several threads.
class CORVANE_API CorvaneController
{
public:
    static CorvaneController& GetInstance();

    /// How the user wants enlarged bitmaps drawn.
    Raster::ResamplerType GetUpViewResamplerType() const { return m_upViewResampler; }
    void SetUpViewResamplerType(Raster::ResamplerType type) { m_upViewResampler = type; }

private:
    CorvaneController() = default;

    std::atomic<Raster::ResamplerType> m_upViewResampler{Raster::ResamplerType::Bilinear};
};
