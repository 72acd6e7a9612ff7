#pragma once

#include "platform/stock/UpdateTransformedRasterNodesVisitor.h"

namespace Commands {

/// Resamples the selected raster layers that are transformed. It cannot be undone, tells nobody and saves nothing.
class CORVANE_API InflateUntrustedRasterNodesCommand
    : public SelectionCommandWithSingleInterface<InflateUntrustedRasterNodesCommand, MutableRasterInterface>
{
    CORVANE_SERIALISABLE(InflateUntrustedRasterNodesCommand)

    explicit InflateUntrustedRasterNodesCommand(
        Kernel::Counted<Selection const> selection = Kernel::MakeCounted<Selection>())
        : SelectionCommandWithSingleInterface(std::move(selection))
    {}

    Kernel::LocalisedString GetDescription() const override;
    bool ShouldStackForUndo() const override { return false; }

    void Do() override;
    void Undo() override {}
    void Redo() override {}
    void Notify(Kernel::NotificationList&) override {}

    void Save(Kernel::OutSerialiser&) const override {}
    bool Load(Kernel::InSerialiser const&, Kernel::FileStore&, unsigned short) override { return true; }

private:
    void ReceiveInterface(Kernel::NonCounted<MutableRasterInterface> raster) override;

    Kernel::Counted<UpdateTransformedRasterNodesVisitor> m_visitor; ///< Null until Do. Teardown visits again.
};

} // namespace Commands
