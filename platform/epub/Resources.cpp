/*
 * Stores and restores the style sheets, accessibility metadata and cover picture that a document
 * adds to a book. Each Save writes its fields under four-character tags and the matching Load asks
 * for the same ones, so a tag must change in both together. The registrations tie each class to a
 * tag of its own.
 */
#include "platform/epub/Resources.h"

#include "platform/kernel/Properties.h"

namespace EPub {

CORVANE_REGISTER(CSSFile, "@CsF"_tag);
CORVANE_REGISTER(AccessibilityMetadata, "@Acc"_tag);

void CSSFile::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Name"_tag, name);
    out.SaveType("Cont"_tag, content);
}

// The file store and the version play no part, and the result is true whatever was found.
bool CSSFile::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    in.LoadType("Name"_tag, name);
    in.LoadType("Cont"_tag, content);
    return true;
}

void AccessibilityMetadata::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Summ"_tag, summary);
    out.SaveTypes("Mode"_tag, accessModes);
    out.SaveTypes("Feat"_tag, features);
    out.SaveTypes("Hzrd"_tag, hazards);
}

bool AccessibilityMetadata::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    in.LoadType("Summ"_tag, summary);
    in.LoadTypes("Mode"_tag, accessModes);
    in.LoadTypes("Feat"_tag, features);
    in.LoadTypes("Hzrd"_tag, hazards);
    return true;
}

} // namespace EPub

CORVANE_REGISTER(EPubCoverInfo, "@Cov"_tag);

void EPubCoverInfo::Save(Kernel::OutSerialiser& out) const
{
    out.SaveTypes("Imag"_tag, image);
    out.SaveType("Desc"_tag, description);
}

bool EPubCoverInfo::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    in.LoadTypes("Imag"_tag, image);
    in.LoadType("Desc"_tag, description);
    return true;
}
