#pragma once

#include "framework/SwapValueCommand.h"
#include "platform/document/artboards/PageArrangement.h"

/// Regroups the document's pages into facing spreads.
class CORVANE_API ReflowPagesCommand : public SwapValueCommand<PageArrangement>
{
    CORVANE_SERIALISABLE(ReflowPagesCommand)

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Reflow Pages"); }

    void Do() override;
    void Notify(Kernel::NotificationList& notifications) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    PageArrangement GetValue() const override { return PageArrangement::Capture(*GetDocumentController()); }
    void SetValue(PageArrangement const& pages) override { pages.ApplyTo(*GetDocumentController()); }
};
