/*
 * Stores reading-order tagging in a stream and leaves out values at their defaults, so loading has
 * to take a missing tag as the default.
 */
#include "platform/document/interfaces/ExportTaggingInterface.h"

#include "platform/kernel/Properties.h"

void ExportLabel::Save(Kernel::OutSerialiser& out) const
{
    out.SaveTypeUnlessDefault("@XNm"_tag, name);
    out.SaveTypeUnlessDefault("@XHd"_tag, hidden);
    out.SaveTypeUnlessDefault("@XAH"_tag, autoHide);
}

void ExportLabel::Load(Kernel::InSerialiser const& in)
{
    in.LoadType("@XNm"_tag, name);
    in.LoadType("@XHd"_tag, hidden);
    in.LoadType("@XAH"_tag, autoHide);
}

void ExportTaggingInterface::SaveTagging(Kernel::OutSerialiser& out) const
{
    out.SaveTypeUnlessDefault("@XAr"_tag, m_article, NoExportNumber);
    out.SaveTypeUnlessDefault("@XSq"_tag, m_sequence, NoExportNumber);
    out.SaveTypeUnlessDefault("@XIn"_tag, m_includeUntagged);
    m_label.Save(out);
}

void ExportTaggingInterface::LoadTagging(Kernel::InSerialiser const& in)
{
    // The setter raises anything below -1 to -1, so a stored -5 loads as no number.
    if (int number = 0; in.LoadType("@XAr"_tag, number))
        SetArticleIndex(number);
    if (int number = 0; in.LoadType("@XSq"_tag, number))
        SetSequenceIndex(number);
    m_includeUntagged = false; // whatever the node's constructor chose
    in.LoadType("@XIn"_tag, m_includeUntagged);
    m_label.Load(in);
    // SetArticleIndex may have reported a change already, but before m_includeUntagged was read;
    // without a stored article number nothing has been reported yet.
    OnListingChange();
}
