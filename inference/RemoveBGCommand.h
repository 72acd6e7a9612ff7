#pragma once

#include "inference/ZarvoAICommand.h"
#include "platform/stock/RasterCommand.h"

namespace Commands {

/// Replaces each selected layer by what the inference service makes of it without its background: every channel of
/// every pixel, whatever the pixel selection and the channel mask.
class CORVANE_API RemoveBGCommand : public ZarvoAICommand<RasterCommand>
{
    CORVANE_SERIALISABLE(RemoveBGCommand)

    RemoveBGCommand() = default;
    explicit RemoveBGCommand(ZarvoAICommandSource source) : ZarvoAICommand(source) {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Remove background"); }
    Kernel::Counted<DocumentCommand> Clone() const override { return Kernel::MakeCounted<RemoveBGCommand>(m_source); }

    void Do() override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    Raster::PixelRect DoEffect(Kernel::NonCounted<MutableRasterInterface> layer) override;
    InferenceAnswer Request(Raster::DynamicBitmap const& source, InferenceService::Image& output);

    bool m_requestFailed = false;
};

} // namespace Commands
