#include "platform/raster/HardwareDevice.h"

namespace Raster {

HardwareProgram* HardwareDevice::GetProgram(std::string const& text)
{
    std::lock_guard const lock(m_lock);
    auto found = m_programs.find(text);
    if (found == m_programs.end())
        found = m_programs.emplace(text, Build(text)).first;
    return found->second.get();
}

bool HardwareDevice::HasFailedToBuild(std::string const& text)
{
    std::lock_guard const lock(m_lock);
    auto const found = m_programs.find(text);
    return found != m_programs.end() && !found->second;
}

std::shared_ptr<HardwareBuffer> HardwareDevice::GetIdentityBuffer()
{
    constexpr int largestPixel = 4 * sizeof(float);
    std::lock_guard const lock(m_lock);
    if (!m_identityBuffer)
        m_identityBuffer = CreateBuffer(1, 1, largestPixel);
    return m_identityBuffer;
}

} // namespace Raster
