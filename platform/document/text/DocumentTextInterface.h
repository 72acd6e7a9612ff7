#pragma once

#include "platform/document/text/CustomFieldSource.h"
#include "platform/document/text/LocalisableStringManager.h"
#include "platform/story/Index.h"
#include "platform/story/Style.h"

#include "platform/kernel/Rollback.h"
#include <set>

class IndexPreview;

/// What a document keeps for all of its text. A base of DocumentNode.
class CORVANE_API DocumentTextInterface : public virtual Kernel::Countable
{
public:
    CustomFieldSource& GetCustomFieldSource() const { return *m_customFields; }
    Story::Index& GetIndex() const { return *m_index; }
    Story::StyleSheet& GetTextStyleSheet() const { return *m_styleSheet; }
    /// Changes through it can be taken back: a document has a few strings, noted whole once a step.
    LocalisableStringManager& GetLocalisableStrings()
    {
        Kernel::Rollback::Keep(this, m_strings);
        return m_strings;
    }

    std::set<Kernel::String> const& GetCustomCaptionCounterTypes() const { return m_counterTypes; }
    /// These return whether they changed anything.
    bool AddCustomCaptionCounterType(Kernel::String const& name)
    {
        return Kernel::Rollback::TryEmplace(this, m_counterTypes, name).second;
    }
    bool RemoveCustomCaptionCounterType(Kernel::String const& name)
    {
        return Kernel::Rollback::EraseKey(this, m_counterTypes, name);
    }

    /// The marks of all stories. The result is cached until text changes.
    Kernel::Counted<IndexPreview const> GetIndexMarks();
    /// An empty handle drops the cache.
    void SetIndexMarkPreview(Kernel::Counted<IndexPreview const> preview)
    {
        Kernel::Rollback::Assign(this, m_indexPreview, std::move(preview));
    }

protected:
    void SaveText(Kernel::OutSerialiser& out) const;
    bool LoadText(Kernel::InSerialiser const& in);

private:
    Kernel::Counted<CustomFieldSource> m_customFields = Kernel::MakeCounted<CustomFieldSource>();
    Kernel::Counted<Story::Index> m_index = Kernel::MakeCounted<Story::Index>();
    Kernel::Counted<Story::StyleSheet> m_styleSheet = Kernel::MakeCounted<Story::StyleSheet>();
    LocalisableStringManager m_strings;
    std::set<Kernel::String> m_counterTypes;
    Kernel::Counted<IndexPreview const> m_indexPreview;
};
