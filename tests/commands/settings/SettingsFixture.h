#pragma once

#include "platform/document/SpreadNode.h"
#include "platform/document/artboards/SlicePage.h"
#include "tests/support/DocumentTest.h"

/// A document of one spread of one page, 100 by 100.
struct SettingsFixture : DocumentTest
{
    SettingsFixture() : DocumentTest({0, 0, 100, 100}) {}

    Counted<SpreadNode> AddSpread(int pages)
    {
        return Add(document, MakeCounted<SpreadNode>(Kernel::RectT<double>{0, 0, 100.0 * pages, 100}, pages));
    }

    void Preview(Counted<DocumentCommand> const& command)
    {
        command->SetPreview(true);
        Execute(command);
    }

    /// As in "1{a} 2{b c}": each spread's page count and contents.
    std::string Pages() const
    {
        std::string text;
        for (auto const& each : document->GetSpreads())
            text += (text.empty() ? "" : " ") + std::to_string(each->GetPageCount()) + "{" + Tree(each) + "}";
        return text;
    }

    static Counted<SlicePage> AddSlicePage(SpreadNode* owner)
    {
        owner->SetSlicePage(MakeCounted<SlicePage>());
        return owner->GetSlicePage();
    }
};
