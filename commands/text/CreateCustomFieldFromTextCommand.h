#pragma once

#include "commands/text/CustomFieldRecord.h"
#include "platform/stock/ReplaceTextCommands.h"

namespace Commands {

/// Adds a custom field and puts it in the place of the selected text.
class CORVANE_API CreateCustomFieldFromTextCommand : public BaseReplaceTextCommand
{
    CORVANE_SERIALISABLE(CreateCustomFieldFromTextCommand)

    CreateCustomFieldFromTextCommand() : CreateCustomFieldFromTextCommand({}, {}, {}) {}
    CreateCustomFieldFromTextCommand(Kernel::String guid, Kernel::String name, Kernel::String value);

    /// True for one range of text that is not blank and has neither hard breaks nor filler text.
    static bool CanCreateCustomFieldFromSelection(Kernel::Counted<Selection const> const& selection);
    /// The first selected range without the white space around it, and the first word of that. Leaves both alone when
    /// no text is selected.
    static void GetSuggestedNameAndValue(Kernel::Counted<Selection const> const& selection, Kernel::String& name,
                                         Kernel::String& value);

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Convert text to field"); }
    Kernel::Counted<DocumentCommand> Clone() const override;
    bool Merge(Kernel::Counted<Command const> later) override { return m_field.Merge(*this, later); }

    void Do() override;
    void Undo() override;
    void Redo() override;
    void Notify(Kernel::NotificationList& notifications) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    Story::StoryRanges ReplaceText(Story::Story& story, Story::StoryRanges const& ranges) override;

    CustomFieldRecord m_field;
};

} // namespace Commands
