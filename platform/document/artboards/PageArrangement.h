#pragma once

#include "platform/document/DocumentController.h"

/// Which spreads a document has, how many pages each holds, and where their contents lie.
class CORVANE_API PageArrangement
{
public:
    /// The document as it stands.
    static PageArrangement Capture(DocumentController const& controller);
    /// The same pages as in a book: the first alone, then in pairs. Objects go with their pages. Spreads are reused in
    /// order, and the document is not changed.
    static PageArrangement PlanFacingPages(DocumentController const& controller);

    /// Changes nothing unless the arrangement fits the document as it stands.
    void ApplyTo(DocumentController& controller) const;

    static Kernel::ClassUID GetClassUID() { return "PgAr"_tag; }
    void Save(Kernel::OutSerialiser& out) const;
    bool Load(Kernel::InSerialiser const& in);

private:
    /// One child of the document. The rest applies where that is a spread.
    struct Entry
    {
        Kernel::Counted<Node> node;
        Kernel::RectT<double> box;
        int pageCount = 1;
        std::vector<std::pair<Kernel::Counted<Node>, Geometry::Transform>> contents;

        static Kernel::ClassUID GetClassUID() { return "PgEn"_tag; }
        void Save(Kernel::OutSerialiser& out) const;
        bool Load(Kernel::InSerialiser const& in);
    };

    bool Fits(DocumentNode const& document) const;
    void AddFacingSpreads(std::vector<Kernel::Counted<SpreadNode>> const& spreads);
    void AddContents(SpreadNode const& spread, int firstPage);

    std::vector<Entry> m_entries;
    Kernel::Counted<SpreadNode> m_currentSpread;
};
