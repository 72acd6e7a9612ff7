#pragma once

#include "platform/kernel/Counted.h"
#include "platform/kernel/String.h"

namespace Story {

/// The language of a text or an index, known by an identifier such as "en-GB".
class CORVANE_API Language : public virtual Kernel::Countable
{
public:
    explicit Language(Kernel::String identifier) : m_identifier(std::move(identifier)) {}

    /// The empty identifier stands for no language.
    static Kernel::Counted<Language const> Make(Kernel::String const& identifier)
    {
        return identifier.empty() ? nullptr : Kernel::MakeCounted<Language>(identifier);
    }

    /// The reverse of Make.
    static Kernel::String GetIdentifier(Language const* language) { return language ? language->m_identifier : ""; }

private:
    Kernel::String m_identifier;
};

} // namespace Story
