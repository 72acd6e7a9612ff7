#pragma once

#include "raster/pipeline/driver/ProcessContext.h"

#include <mutex>

namespace Testing {

/// Collects the progress reports of a pipeline run.
class ProgressLog
{
public:
    void Attach(Raster::ProcessRequest& request)
    {
        request.progress = Report;
        request.progressData = this;
    }

    /// In ascending order, since jobs report in any.
    std::vector<float> const& GetFractions() const { return m_fractions; }

private:
    static void Report(float fraction, void* data)
    {
        auto& log = *static_cast<ProgressLog*>(data);
        std::lock_guard const lock(log.m_mutex);
        log.m_fractions.insert(std::ranges::upper_bound(log.m_fractions, fraction), fraction);
    }

    std::mutex m_mutex;
    std::vector<float> m_fractions;
};

} // namespace Testing
