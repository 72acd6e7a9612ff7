#pragma once

#include "platform/kernel/MapValues.h"
#include "platform/story/Delta.h"

#include <map>
#include <ranges>

namespace Story {

/// Formatting under a name. Changed only before it is shared.
class CORVANE_API Style : public Kernel::Serialisable
{
    CORVANE_SERIALISABLE(Style)

    enum class Type
    {
        Paragraph = 2,
        TocEntry = 3,
        Toc = 4,
    };

    Style() = default;
    Style(Kernel::String name, Type type, Kernel::Counted<Delta const> delta = {})
        : m_name(std::move(name)), m_type(type), m_delta(std::move(delta))
    {}

    /// What a list of styles shows for having none.
    static Kernel::LocalisedString GetNoneName() { return {"[No Style]", "Text style name"}; }

    Kernel::String const& GetName() const { return m_name; }
    void Rename(Kernel::String name) { m_name = std::move(name); }
    Type GetType() const { return m_type; }
    Kernel::Counted<Delta const> const& GetDelta() const { return m_delta; }
    void SetDelta(Kernel::Counted<Delta const> delta) { m_delta = std::move(delta); }

    /// The TOC style that this one belongs to: empty for all but entry styles.
    virtual Kernel::String GetTocStyleName() const { return {}; }
    virtual Kernel::Counted<Style> Clone() const { return Kernel::MakeCounted<Style>(*this); }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    Kernel::String m_name;
    Type m_type = Type::Paragraph;
    Kernel::Counted<Delta const> m_delta;
};

/// The style of the entries of the tables of contents that use one TOC style.
class CORVANE_API TocEntryStyle : public Style
{
    CORVANE_SERIALISABLE(TocEntryStyle)

    TocEntryStyle() = default;
    TocEntryStyle(Kernel::String name, Kernel::String tocStyleName)
        : Style(std::move(name), Type::TocEntry), m_tocStyleName(std::move(tocStyleName))
    {}

    Kernel::String GetTocStyleName() const override { return m_tocStyleName; }
    void ChangeTocStyleName(Kernel::String name) { m_tocStyleName = std::move(name); }
    Kernel::Counted<Style> Clone() const override { return Kernel::MakeCounted<TocEntryStyle>(*this); }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    Kernel::String m_tocStyleName;
};

/// A document's text styles, in the order of their names.
class CORVANE_API StyleSheet : public Kernel::Serialisable
{
    CORVANE_SERIALISABLE(StyleSheet)

private:
    using Styles = std::map<Kernel::String, Kernel::Counted<Style const>>;

public:
    Kernel::MapValueIterator<Styles> begin() const { return Kernel::MapValueIterator<Styles>(m_styles.begin()); }
    Kernel::MapValueIterator<Styles> end() const { return Kernel::MapValueIterator<Styles>(m_styles.end()); }

    /// Empty when there is no such style.
    Kernel::Counted<Style const> GetStyle(Kernel::String const& name) const;

    /// These return the style that had the name, if any.
    Kernel::Counted<Style const> SetStyle(Kernel::Counted<Style const> const& style);
    Kernel::Counted<Style const> DeleteStyle(Kernel::String const& name);

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    /// By name, so that a step that adds or deletes one notes only that one.
    Styles m_styles;
};

} // namespace Story
