/*
 * Builds undoable changes of a source's settings on top of SwapValueCommand, with the concrete
 * commands supplying GetValue and SetValue. The first template adds the notifications, and the
 * other two branch off from it: one keeps a preview sub-command in step with the value, the other
 * stores object values and leaves the preview as it is.
 */
#pragma once

#include "commands/datamerge/DataMergeCommand.h"
#include "framework/SwapValueCommand.h"

namespace Commands {

/// Changes one setting of a data merge source, without running its filters.
template <class Value>
class CORVANE_API DataMergeSettingCommand : public DataMergeCommand<SwapValueCommand<Value>>
{
public:
    void Notify(Kernel::NotificationList& notifications) override
    {
        if (this->GetDirection() == DomainCommand::Direction::Teardown)
            return;
        this->template AppendForSource<DataMergeOptionsChangedNotification>(notifications);
        this->m_previewCommand.Notify(notifications);
    }

protected:
    using DataMergeCommand<SwapValueCommand<Value>>::DataMergeCommand;

    // The source is the only object needed, and final keeps subclasses from adding a condition.
    bool HasTarget() const final { return this->m_source; }
};

/// A setting that the preview depends on. Do makes the preview sub-command, which is undone before the setting.
template <class Value>
class CORVANE_API DataMergePreviewedSettingCommand : public DataMergeSettingCommand<Value>
{
    using Base = DataMergeSettingCommand<Value>;

public:
    // The setting changes first, so that the preview is made from the new value. Base::Do returns
    // nothing, so the target is tested again here.
    void Do() override
    {
        Base::Do();
        if (this->HasTarget())
            this->RefreshPreview();
    }

    // The reverse of Do's order: the preview sub-command ran with the new value in place, so it is
    // undone while that value still stands.
    void Undo() override
    {
        if (this->HasTarget())
            this->m_previewCommand.Undo();
        Base::Undo();
    }

    // Runs the sub-command that Do made instead of making a new one, again after the setting has
    // changed.
    void Redo() override
    {
        Base::Redo();
        if (this->HasTarget())
            this->m_previewCommand.Redo();
    }

protected:
    using Base::Base;
};

/// Replaces the source's fetcher or its parser.
template <class Object>
class CORVANE_API DataMergeSourceOptionsCommand : public DataMergeSettingCommand<Kernel::Counted<Object>>
{
public:
    Kernel::LocalisedString GetDescription() const override
    {
        return CommandDescription("Set Data Merge Source Options");
    }

    // Calls DocumentCommand directly, past the templates between, so the source and both values
    // have to be written here.
    void Save(Kernel::OutSerialiser& out) const override
    {
        SaveObjectProperty(out, "targ"_tag, this->m_source);
        SaveObjectProperty(out, "olft"_tag, this->m_oldValue);
        SaveObjectProperty(out, "nwft"_tag, this->m_newValue);
        DocumentCommand::Save(out);
    }

    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override
    {
        LoadObjectProperty(in, "targ"_tag, this->m_source);
        LoadObjectProperty(in, "olft"_tag, this->m_oldValue);
        LoadObjectProperty(in, "nwft"_tag, this->m_newValue);
        return DocumentCommand::Load(in, store, version);
    }

protected:
    using DataMergeSettingCommand<Kernel::Counted<Object>>::DataMergeSettingCommand;
};

} // namespace Commands
