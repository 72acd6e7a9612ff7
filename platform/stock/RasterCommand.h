#pragma once

#include "framework/SelectionCommand.h"
#include "platform/document/RasterNode.h"
#include "platform/raster/TileChanges.h"

#include <unordered_set>

/// The base of commands that rewrite the pixels of each selected raster layer. It keeps the tiles whose pixels changed,
/// so Undo and Redo neither run the effect again nor copy a pixel.
class CORVANE_API RasterCommand : public SelectionCommandWithSingleInterface<RasterCommand, MutableRasterInterface>
{
    CORVANE_SERIALISABLE_BASE()

    /// When the effect throws, every layer is put back.
    void Do() override;
    void Undo() override;
    void Redo() override;
    void Notify(Kernel::NotificationList& notifications) override;

    bool ShouldStackForUndo() const override { return HasChangedLayers(); }
    /// The changed layers are saved, so a reopened step answers as it did.
    bool MakesDOMDirty() const override { return HasChangedLayers(); }
    ProgressType GetProgressType() const override { return ProgressType::Indeterminate; }

    /// Takes the progress of one DoEffect. Calls may be concurrent and out of order; what the controller hears only
    /// rises, once across all layers.
    static void Progress(float fraction, void* command);

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

protected:
    explicit RasterCommand(Kernel::Counted<Selection const> selection = {})
        : SelectionCommandWithSingleInterface(std::move(selection))
    {}

    /// Writes the layer's bitmap, without replacing it, and returns the rectangle of the pixels that changed. One
    /// without area means that nothing did.
    virtual Raster::PixelRect DoEffect(Kernel::NonCounted<MutableRasterInterface> layer) = 0;

    /// The pixels that DoEffect may read of the snapshot and write: the whole layer, unless the effect knows better.
    /// Only these are kept and compared, so an effect on a small area of a large layer costs what that area holds.
    virtual Raster::PixelRect GetEffectArea(MutableRasterInterface const& layer) const
    {
        return layer.GetRasterBoundingBox();
    }
    /// For DoEffect: the layer's pixels in its effect area as they were before it. They may be read while the writer
    /// lock is released.
    Raster::DynamicBitmap const& GetSnapshot() const { return *m_snapshot; }

    bool HasChangedLayers() const { return !m_changes.empty(); }

private:
    struct LayerChange
    {
        Kernel::Counted<MutableRasterInterface> layer;
        Raster::PixelRect rect;
        Raster::TileChanges tiles;

        static Kernel::ClassUID GetClassUID() { return "@LCh"_tag; }
        void Save(Kernel::OutSerialiser& out) const;
        bool Load(Kernel::InSerialiser const& in);
    };

    void ReceiveInterface(Kernel::NonCounted<MutableRasterInterface> layer) final;
    void RestoreLayers() const;

    std::vector<LayerChange> m_changes;
    Kernel::Counted<Raster::DynamicBitmap const> m_snapshot;           ///< Held only during Do.
    std::unordered_set<MutableRasterInterface const*> m_visitedLayers; ///< Filled only during Do.

    std::size_t m_layerCount = 0;
    std::size_t m_layersDone = 0;
    Kernel::CriticalSection m_progressLock;
    float m_reportedProgress = 0;
};
