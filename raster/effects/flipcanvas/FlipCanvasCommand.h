#pragma once

#include "platform/document/history/DocumentCommand.h"
#include "platform/kernel/Affine.h"

namespace Commands {

/// Mirrors everything on the current spread.
class CORVANE_API FlipCanvasCommand : public DocumentCommand
{
    CORVANE_SERIALISABLE(FlipCanvasCommand)

    /// Left to right, or else top to bottom.
    explicit FlipCanvasCommand(bool horizontal) : m_horizontal(horizontal) {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Flip canvas"); }
    Kernel::Counted<DocumentCommand> Clone() const override;

    void Do() override;
    void Undo() override;
    void Redo() override;
    void Notify(Kernel::NotificationList& notifications) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    /// One for each child of the spread, in order. Mirroring twice would not give the same numbers back.
    using Transforms = std::vector<Raster::AffineTransform::Params>;

    FlipCanvasCommand() = default;

    /// Moves the records onto the children, and what the children had into `displaced`.
    void Restore(Transforms& records, Transforms& displaced) const;

    bool m_horizontal = false;
    Transforms m_oldTransforms;
    Transforms m_newTransforms;
};

} // namespace Commands
