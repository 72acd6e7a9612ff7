#include "inference/GenerateImageNodeCommand.h"
#include "inference/GenerateVectorNodeCommand.h"
#include "inference/RemoveBGCommand.h"
#include "platform/document/RasterNode.h"
#include "tests/support/CommandCatalogueFamilies.h"
#include "tests/support/MixedDocument.h"

namespace Testing {

CatalogueBackendSession::CatalogueBackendSession()
{
    // As large as most of the mixed document's layers, so that removing a background can succeed and can fail.
    // No two are equal: equal image fills are one object after a reload, which changes what tiles they share.
    m_backend->whileWorking = [this] {
        auto const makeImage = [&](int number) {
            return MakeSampleBitmap(Raster::Format::RGBA8, 8, 6, 2 * m_backend->requestCount + number);
        };
        m_backend->answers = {{.images = {makeImage(0), makeImage(1)}}};
    };
}

Makers InferenceMakers()
{
    using namespace Commands;
    using Aspect = InferenceService::TextToImageAspect;
    using Guidance = InferenceService::TextToImageGuidanceMode;
    return {
        Maker<GenerateImageNodeCommand>([](Chooser& c) {
            return MakeCounted<GenerateImageNodeCommand>(
                ZarvoAICommandSource::Menu, InferenceService::TextToImageModel{"model"}, Aspect::Square, nullptr,
                Guidance::None, c.Name(), "", 2, false, InferenceService::GenerationStyle::None);
        }),
        Maker<GenerateVectorNodeCommand>([](Chooser& c) {
            return MakeCounted<GenerateVectorNodeCommand>(ZarvoAICommandSource::Menu, Aspect::Square, nullptr,
                                                          Guidance::None, c.Name(), "", false);
        }),
        Maker<RemoveBGCommand>([](Chooser& c) {
            c.Select<RasterNode>();
            return std::tuple{ZarvoAICommandSource::Menu};
        }),
    };
}

} // namespace Testing
