#pragma once

#include "platform/kernel/Rollback.h"
#include "platform/kernel/Serialisable.h"
#include "platform/kernel/String.h"

/// The article number of what has no place in the reading order yet, and the sequence number of what is in no group.
inline constexpr int NoExportNumber = -1;

/// How an article, single or group, is presented in the reading order.
struct CORVANE_API ExportLabel
{
    Kernel::String name;
    bool hidden = false;
    /// The application decides whether the article is hidden.
    bool autoHide = false;

    void Save(Kernel::OutSerialiser& out) const;
    void Load(Kernel::InSerialiser const& in);
};

/// The place of a node or a text flow in the reading order.
class CORVANE_API ExportTaggingInterface : public virtual Kernel::Countable
{
public:
    int GetArticleIndex() const { return m_article; }
    void SetArticleIndex(int number)
    {
        Kernel::Rollback::Assign(this, m_article, std::max(number, NoExportNumber));
        OnListingChange();
    }
    int GetSequenceIndex() const { return m_sequence; }
    void SetSequenceIndex(int number) { Kernel::Rollback::Assign(this, m_sequence, std::max(number, NoExportNumber)); }

    /// Whether a node is listed although it has no article number. Text is from the start.
    bool IsIncludeUntagged() const { return m_includeUntagged; }
    void SetIncludeUntagged(bool include)
    {
        Kernel::Rollback::Assign(this, m_includeUntagged, include);
        OnListingChange();
    }
    /// Whether the reading order lists what this tags.
    bool IsListed() const { return m_article != NoExportNumber || m_includeUntagged; }

    /// Changes through it can be taken back.
    ExportLabel& GetExportLabel()
    {
        Kernel::Rollback::Keep(this, m_label);
        return m_label;
    }

protected:
    ExportTaggingInterface() = default;
    /// The copy has no numbers: a place belongs to one article.
    ExportTaggingInterface(ExportTaggingInterface const& other)
        : Kernel::Countable(), m_includeUntagged(other.m_includeUntagged), m_label(other.m_label)
    {}

    /// After a change of IsListed, perhaps.
    virtual void OnListingChange() {}

    void SaveTagging(Kernel::OutSerialiser& out) const;
    void LoadTagging(Kernel::InSerialiser const& in);

private:
    int m_article = NoExportNumber;
    int m_sequence = NoExportNumber;
    bool m_includeUntagged = false;
    ExportLabel m_label;
};
