/*
 * Changes one export setting of an ExportableInterface as an undoable step. The template holds the
 * target and does the notifying, saving and loading for any type of value. Its two subclasses add
 * only a description and the GetValue and SetValue hooks, through which the SwapValueCommand base
 * reaches the setting.
 */
#pragma once

#include "framework/SwapValueCommand.h"
#include "platform/document/DocumentController.h"
#include "platform/document/notifications/Notifications.h"
#include "platform/kernel/Properties.h"

/// The export settings of something have changed.
class CORVANE_API ExportableChangedNotification : public DocumentNotification
{
public:
    using DocumentNotification::DocumentNotification;
};

/// Replaces one export setting.
template <class Value>
class CORVANE_API SetExportableValueCommand : public SwapValueCommand<Value>
{
public:
    // Both arguments have defaults, so a command can be created empty and receive its target and
    // values from Load.
    explicit SetExportableValueCommand(Value value = {}, Kernel::Counted<ExportableInterface> exportable = {})
        : SwapValueCommand<Value>(std::move(value)), m_exportable(std::move(exportable))
    {}

    void Notify(Kernel::NotificationList& notifications) override
    {
        // The base depends on Value, so its members are found only when named through this.
        Append<ExportableChangedNotification>(notifications, this->GetDocumentController(), this->IsPreview());
    }

    void Save(Kernel::OutSerialiser& out) const override
    {
        SaveObjectProperty(out, "Expt"_tag, m_exportable);
        this->SaveValues(out, "NewV"_tag, "OldV"_tag);
        // Calls DocumentCommand directly, as the two values have just been written by SaveValues.
        DocumentCommand::Save(out);
    }

    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override
    {
        LoadObjectProperty(in, "Expt"_tag, m_exportable);
        // The tags and their order must match those in Save, or the new and old values would be
        // mixed up.
        this->LoadValues(in, "NewV"_tag, "OldV"_tag);
        return DocumentCommand::Load(in, store, version);
    }

protected:
    // False for a command created without an exportable. The hooks of the subclasses dereference
    // m_exportable unchecked and rely on this.
    bool HasTarget() const override { return m_exportable; }

    Kernel::Counted<ExportableInterface> m_exportable;
};

/// Names the file that something is exported to.
class CORVANE_API SetExportableFilenameCommand : public SetExportableValueCommand<Kernel::String>
{
    CORVANE_SERIALISABLE(SetExportableFilenameCommand)

    using SetExportableValueCommand::SetExportableValueCommand;

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Set export file name"); }

private:
    Kernel::String GetValue() const override { return m_exportable->GetExportFilename(); }
    void SetValue(Kernel::String const& name) override { m_exportable->SetExportFilename(name); }
};

/// Includes something in the export, or leaves it out.
class CORVANE_API SetExportableIncludeCommand : public SetExportableValueCommand<bool>
{
    CORVANE_SERIALISABLE(SetExportableIncludeCommand)

    using SetExportableValueCommand::SetExportableValueCommand;

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Include in export"); }

private:
    bool GetValue() const override { return m_exportable->IsIncludedInExport(); }
    // Takes even a bool by reference, because the signature has to match the hook that it
    // overrides.
    void SetValue(bool const& include) override { m_exportable->SetIncludedInExport(include); }
};
