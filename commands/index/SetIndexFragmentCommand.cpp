/*
 * Turns a separator and a text into a SetLocalisableStringCommand, which makes the actual change.
 * The separator's value picks the string's key from a table, so the table has to keep the order of
 * the enum. Saving and loading carry the separator along with both texts, so that a command read
 * back can still build its replacement.
 */
#include "commands/index/SetIndexFragmentCommand.h"

#include "platform/kernel/Properties.h"
#include "platform/stock/SetLocalisableStringCommand.h"

namespace Commands {
namespace {

/// By the value of the separator.
constexpr char const* Keys[]{
    UpdateIndexCommand::AfterTopicTag,
    UpdateIndexCommand::BetweenListItemsTag,
    UpdateIndexCommand::BetweenRangesTag,
    UpdateIndexCommand::BeforeCrossReferencesTag,
    UpdateIndexCommand::SeeTag,
    UpdateIndexCommand::SeeAlsoTag,
    UpdateIndexCommand::AfterCrossReferencesTag,
};

// The cast turns a negative value into a huge one, so a single comparison bounds both ends: 6 is
// the last value with a key, and 7, which is None, has none.
bool HasKey(IndexFragmentSeparator separator)
{
    return static_cast<std::size_t>(separator) < std::size(Keys);
}

} // namespace

Kernel::Counted<DocumentCommand> SetIndexFragmentCommand::Clone() const
{
    return Kernel::MakeCounted<SetIndexFragmentCommand>(m_separator, m_newText);
}

Kernel::Counted<DocumentCommand> SetIndexFragmentCommand::GetReplacementCommand()
{
    // None is also what a stream without the separator field leaves, so such a command yields no
    // replacement.
    if (m_separator == IndexFragmentSeparator::None)
        return nullptr;
    auto const* const key = HasKey(m_separator) ? Keys[static_cast<std::size_t>(m_separator)] : "";
    return Kernel::MakeCounted<SetLocalisableStringCommand>(nullptr, key, Story::GlyphString(m_newText),
                                                            Story::GlyphString(m_oldText));
}

void SetIndexFragmentCommand::Save(Kernel::OutSerialiser& out) const
{
    DocumentCommand::Save(out);
    out.SaveType("nwNm"_tag, m_newText);
    out.SaveType("olNm"_tag, m_oldText);
    // Any other value would make the stream unreadable; without the field it loads as None.
    if (HasKey(m_separator))
        out.SaveEnum("Frgm"_tag, m_separator, IndexFragmentSeparatorEnumSerialiser::GetInstance());
}

bool SetIndexFragmentCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    in.LoadType("nwNm"_tag, m_newText);
    in.LoadType("olNm"_tag, m_oldText);
    in.LoadEnum("Frgm"_tag, m_separator, IndexFragmentSeparatorEnumSerialiser::GetInstance());
    return DocumentCommand::Load(in, store, version);
}

} // namespace Commands
