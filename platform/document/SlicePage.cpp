/*
 * Saves and loads a page's export settings and derives a default file name from the document's
 * description, without storing that name.
 */
#include "platform/document/SlicePage.h"

#include "platform/document/DocumentController.h"
#include "platform/kernel/Properties.h"

CORVANE_REGISTER(SlicePage, "@Slc"_tag);

Kernel::String SlicePage::GenerateDefaultFilename(DocumentController const& controller) const
{
    auto name = controller.GetDocument()->GetDescription();
    auto const isSeparator = [](char c) { return c == '/' || c == '\\' || c == ':'; };
    // Path separators are replaced so that a description cannot name a folder: "a/b" becomes
    // "a_b".
    std::ranges::replace_if(name, isSeparator, '_');

    auto const spreads = controller.GetDocument()->GetSpreads();
    if (name.empty() || spreads.size() == 1)
        return name;
    auto const own = std::ranges::find_if(spreads, [&](auto const& spread) { return spread->GetSlicePage() == this; });
    // The position counts from 0, hence the 1 added: the page of the second of three spreads in
    // "a_b" gives "a_b-2". A document with one spread gets no number.
    return name + '-' + std::to_string(own - spreads.begin() + 1);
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
