/*
 * Pairs a place in the index with the text for it, and carries both to the replacement command and
 * through the stream. The enum's numbers are positions in the implementation's table of keys, and
 * the serialiser takes its bounds from the first and last of the places, so a new place has to be
 * fitted into all three.
 */
#pragma once

#include "platform/document/history/DocumentCommand.h"
#include "platform/kernel/PropType.h"

namespace Commands {

/// The places between the parts of a generated index.
enum class IndexFragmentSeparator : std::int32_t
{
    AfterTopic = 0,
    BetweenListItems = 1,
    BetweenRanges = 2,
    BeforeCrossReferences = 3,
    See = 4,
    SeeAlso = 5,
    AfterCrossReferences = 6,
    // Stands for no place at all and lies just past the table of keys.
    None = 7,
};

struct IndexFragmentSeparatorEnumSerialiser
{
    static constexpr Kernel::EnumSerialiser<IndexFragmentSeparator> GetInstance()
    {
        // The range ends at AfterCrossReferences, so None is outside it and must not be saved
        // through this serialiser.
        return {"IFSp"_tag, IndexFragmentSeparator::AfterTopic, IndexFragmentSeparator::AfterCrossReferences};
    }
};

/// Sets the text at one such place. It does nothing itself: the queue runs its replacement.
class CORVANE_API SetIndexFragmentCommand : public DocumentCommand
{
    CORVANE_SERIALISABLE(SetIndexFragmentCommand)

    SetIndexFragmentCommand(IndexFragmentSeparator separator, Kernel::String text)
        : m_newText(std::move(text)), m_separator(separator)
    {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Set Index Option"); }
    Kernel::Counted<DocumentCommand> Clone() const override;
    Kernel::Counted<DocumentCommand> GetReplacementCommand() override;

    void Do() override {}
    void Undo() override {}
    void Redo() override {}
    void Notify(Kernel::NotificationList&) override {}

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    SetIndexFragmentCommand() = default;

    Kernel::String m_newText;
    // The constructor leaves this empty; here only Load fills it.
    Kernel::String m_oldText;
    IndexFragmentSeparator m_separator = IndexFragmentSeparator::None;
};

} // namespace Commands
