/*
 * Stores the wrap style of a node; None is not written, so an absent tag stands for the value a
 * new object starts with.
 */
#include "platform/document/interfaces/TextWrapInterface.h"

#include "platform/kernel/Properties.h"

void TextWrapInterface::SaveTextWrap(Kernel::OutSerialiser& out) const
{
    if (m_wrapStyle != Story::WrapStyle::Type::None)
        out.SaveEnum("@Wrp"_tag, m_wrapStyle, Story::WrapStyle::Serialiser);
}

void TextWrapInterface::LoadTextWrap(Kernel::InSerialiser const& in)
{
    in.LoadEnum("@Wrp"_tag, m_wrapStyle, Story::WrapStyle::Serialiser);
}
