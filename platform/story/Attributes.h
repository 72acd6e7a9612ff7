#pragma once

#include "platform/renderer/Fill.h"
#include "platform/renderer/LineStyle.h"
#include "platform/story/Language.h"

namespace Story {

/// How glyphs look. Changed only before it is shared.
struct CORVANE_API GlyphAtts : virtual Kernel::Countable
{
    /// Twelve units high and black.
    static Kernel::Counted<GlyphAtts const> const& GetDefault();

    double size = 12;
    /// Stretches the glyphs and their advances along the line.
    double horizontalScale = 1;
    bool bold = false;
    bool italic = false;
    Kernel::Counted<Language const> language;
    /// Each of these may be empty, which draws nothing.
    Kernel::Counted<Renderer::FillDescriptor const> fill =
        Kernel::MakeCounted<Renderer::FillDescriptor>(Renderer::Colour{});
    Kernel::Counted<Renderer::FillDescriptor const> lineFill;
    Kernel::Counted<Renderer::LineStyleDescriptor const> lineStyle;

    double GetLineWeight() const { return lineStyle ? lineStyle->GetWeight() : 0; }

    /// By value, so that where runs begin does not depend on how the text was built.
    bool operator==(GlyphAtts const& other) const;

    void Save(Kernel::OutSerialiser& out) const;
    void Load(Kernel::InSerialiser const& in);
};

/// The file that a paragraph's text was placed from and stays linked to. Immutable.
class CORVANE_API LinkedFileAtt : public Kernel::Serialisable
{
    CORVANE_SERIALISABLE(LinkedFileAtt)

    explicit LinkedFileAtt(Kernel::String path = {}) : m_path(std::move(path)) {}

    /// That of text which belongs to the document: it has no path.
    static Kernel::Counted<LinkedFileAtt> GetDefault() { return Kernel::MakeCounted<LinkedFileAtt>(); }
    Kernel::String const& GetPath() const { return m_path; }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    Kernel::String m_path;
};

/// The settings of a table of contents. The adjacent paragraphs that hold the same object are one table, so equal
/// ones are never consolidated. Changed only before it is shared.
class CORVANE_API TocAtt : public Kernel::Serialisable
{
    CORVANE_SERIALISABLE(TocAtt)

    TocAtt() = default;
    TocAtt(Kernel::String tocStyleName, std::vector<Kernel::String> headingStyles)
        : m_tocStyleName(std::move(tocStyleName)), m_headingStyles(std::move(headingStyles))
    {}

    static Kernel::LocalisedString GetDefaultTocStyleName() { return {"Default", "TOC style name"}; }
    Kernel::String const& GetTocStyleName() const { return m_tocStyleName; }
    void SetTocStyleName(Kernel::String name) { m_tocStyleName = std::move(name); }

    /// The table lists the paragraphs that have one of these styles.
    std::vector<Kernel::String> const& GetHeadingStyles() const { return m_headingStyles; }

    Kernel::Counted<TocAtt> Clone() const { return Kernel::MakeCounted<TocAtt>(*this); }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    Kernel::String m_tocStyleName;
    std::vector<Kernel::String> m_headingStyles;
};

/// What holds for a whole paragraph. Changed only before it is shared.
struct CORVANE_API ParagraphAtts : virtual Kernel::Countable
{
    static Kernel::Counted<ParagraphAtts const> const& GetDefault();

    Kernel::String styleName;
    bool numbered = false; ///< Exported as an item of a numbered list.
    Kernel::Counted<LinkedFileAtt const> linkedFile = LinkedFileAtt::GetDefault(); ///< Never empty.
    Kernel::Counted<TocAtt const> toc; ///< Empty outside tables of contents.

    void Save(Kernel::OutSerialiser& out) const;
    void Load(Kernel::InSerialiser const& in);
};

} // namespace Story
