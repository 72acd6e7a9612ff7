/*
 * Keeps a document's own copy of the defaults, started from the application's, and its list of
 * pressure profiles. An edit of the defaults changes that copy at once and reaches the
 * application's only when the step stands.
 */
#include "platform/document/artboards/EditingOptions.h"

#include "platform/document/CorvaneController.h"
#include "platform/kernel/Rollback.h"

EditingOptions::EditingOptions() : m_defaults(CorvaneController::GetInstance().GetDocumentDefaults()) {}

void EditingOptions::UpdateDocumentDefaults(std::function<void(DocumentDefaults&)> const& edit)
{
    auto edited = m_defaults;
    edit(edited);
    // Only what this edit changed, so that an edit of them from a document on another thread in between is kept.
    Kernel::Rollback::WhenStands([before = m_defaults, after = edited] {
        CorvaneController::GetInstance().EditDocumentDefaults(
            [&](DocumentDefaults& defaults) { defaults.TakeChanges(before, after); });
    });
    // Has to follow the capture of `before` above, which would otherwise already hold the edit and
    // leave no change to pass on.
    Kernel::Rollback::Assign(this, m_defaults, std::move(edited));
}

void EditingOptions::AddPressureProfile(Kernel::Counted<Geometry::CurveDbl> profile)
{
    if (profile)
        m_pressureProfiles.push_back(std::move(profile));
}

void EditingOptions::RemovePressureProfile(Kernel::Counted<Geometry::CurveDbl> const& profile)
{
    auto const found = std::find(m_pressureProfiles.rbegin(), m_pressureProfiles.rend(), profile);
    // `found.base()` lies one past the match, hence std::prev. Of the entries A, B, A, removing A
    // erases the last.
    if (found != m_pressureProfiles.rend())
        m_pressureProfiles.erase(std::prev(found.base()));
}
