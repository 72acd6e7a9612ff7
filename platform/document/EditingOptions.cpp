/*
 * Keeps the document defaults and the pressure profiles that editing uses.
 */
#include "platform/document/EditingOptions.h"

#include "platform/document/CorvaneController.h"

EditingOptions::EditingOptions() : m_defaults(CorvaneController::GetInstance().GetDocumentDefaults()) {}

// The edit runs here and is also handed to the controller, so it must not count on being called
// just once.
void EditingOptions::UpdateDocumentDefaults(std::function<void(DocumentDefaults&)> const& edit)
{
    edit(m_defaults);
    CorvaneController::GetInstance().EditDocumentDefaults(edit);
}

void EditingOptions::AddPressureProfile(Kernel::Counted<Geometry::CurveDbl> profile)
{
    if (profile)
        m_pressureProfiles.push_back(std::move(profile));
}

void EditingOptions::RemovePressureProfile(Kernel::Counted<Geometry::CurveDbl> const& profile)
{
    // Searches from the back, so of duplicates the last goes: removing P from P, Q, P leaves P, Q.
    auto const found = std::find(m_pressureProfiles.rbegin(), m_pressureProfiles.rend(), profile);
    if (found != m_pressureProfiles.rend())
        m_pressureProfiles.erase(std::prev(found.base()));
}
