#pragma once

#include "platform/document/settings/DocumentDefaults.h"

#include <functional>

/// What becomes of a page's edits to master items when it gets another master.
enum class MasterMigrationStrategy
{
    Migrate = 0,
    Discard = 1,
};

/// How the application treats pages that the user rearranges.
class CORVANE_API PageManagementOptions
{
public:
    bool GetShouldAnchorToSpine() const { return m_anchorToSpine; }
    void SetShouldAnchorToSpine(bool anchor) { m_anchorToSpine = anchor; }
    MasterMigrationStrategy GetMasterMigrationStrategy() const { return m_strategy; }
    void SetMasterMigrationStrategy(MasterMigrationStrategy strategy) { m_strategy = strategy; }

private:
    bool m_anchorToSpine = false;
    MasterMigrationStrategy m_strategy = MasterMigrationStrategy::Migrate;
};

/// The choices that last while a document is open and are not saved with it. A step that changes them and is taken
/// back leaves them as they were.
class CORVANE_API EditingOptions : public virtual Kernel::Countable
{
public:
    /// The defaults start as the application's.
    EditingOptions();

    /// Only for reading: UpdateDocumentDefaults changes them.
    DocumentDefaults const* GetDocumentDefaults() const { return &m_defaults; }
    /// Changes this document's defaults and, once the step stands, the application's, which documents created from
    /// then on start with.
    void UpdateDocumentDefaults(std::function<void(DocumentDefaults&)> const& edit);
    PageManagementOptions* GetPageManagementOptions() { return &m_pageManagement; }

    std::vector<Kernel::Counted<Geometry::CurveDbl>> const& GetPressureProfiles() const { return m_pressureProfiles; }
    /// Ignores an empty handle.
    void AddPressureProfile(Kernel::Counted<Geometry::CurveDbl> profile);
    /// Removes the latest entry that is this very curve.
    void RemovePressureProfile(Kernel::Counted<Geometry::CurveDbl> const& profile);

private:
    DocumentDefaults m_defaults;
    PageManagementOptions m_pageManagement;
    std::vector<Kernel::Counted<Geometry::CurveDbl>> m_pressureProfiles;
};
