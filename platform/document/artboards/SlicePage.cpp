/*
 * Keeps the export state of a spread and proposes a filename for it. Both ways to a default
 * filename only find the spread's number, counted from 1, and leave the name itself to
 * MakeFilename.
 */
#include "platform/document/artboards/SlicePage.h"

#include "platform/document/DocumentController.h"
#include "platform/document/SpreadNode.h"
#include "platform/kernel/Properties.h"

CORVANE_REGISTER(SlicePage, "@Slc"_tag);

void SlicePage::SetExportSetUp(bool setUp)
{
    Kernel::Rollback::Assign(this, m_setUp, setUp);
    // Follows the assignment, so that the new value is in place when the spread updates its
    // registration.
    if (m_holder.spread)
        m_holder.spread->UpdateRegistration(RegisteredKind::SpreadsToSetUp);
}

Kernel::String SlicePage::GenerateDefaultFilename(DocumentController const& controller) const
{
    // The document holds nothing but spreads; a page that none holds takes the number after the last.
    std::size_t number = 1;
    for (Node const* node = controller.GetDocument()->GetFirstChild(); node; node = node->GetNextSibling(), ++number) {
        if (auto const* const spread = CachedInterfaceCast<SpreadNode const>(node);
            spread && spread->GetSlicePage() == this)
            break;
    }
    return MakeFilename(controller, number);
}

Kernel::String SlicePage::GenerateDefaultFilename(DocumentController const& controller, SpreadNode const& spread) const
{
    // The index is of use only if this spread holds the page and is a child of this document.
    // Otherwise the search through the spreads decides.
    if (spread.GetSlicePage() != this || spread.GetParent() != controller.GetDocument())
        return GenerateDefaultFilename(controller);
    return MakeFilename(controller, spread.GetIndexInList() + 1);
}

Kernel::String SlicePage::MakeFilename(DocumentController const& controller, std::size_t number)
{
    auto name = controller.GetDocument()->GetDescription();
    auto const isSeparator = [](char c) { return c == '/' || c == '\\' || c == ':'; };
    // Changes a copy, not the document's description. These characters can divide a path, so "A/B"
    // becomes "A_B".
    std::ranges::replace_if(name, isSeparator, '_');
    // "Menu" stays as it is with one spread and becomes "Menu-2" for the second of three. An empty
    // name stays empty instead of becoming "-2".
    if (name.empty() || controller.GetDocument()->CountChildren() == 1)
        return name;
    return name + '-' + std::to_string(number);
}

void SlicePage::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("File"_tag, m_filename);
    out.SaveType("Incl"_tag, m_included);
    out.SaveType("StUp"_tag, m_setUp);
}

bool SlicePage::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    in.LoadType("File"_tag, m_filename);
    in.LoadType("Incl"_tag, m_included);
    in.LoadType("StUp"_tag, m_setUp);
    return true;
}
