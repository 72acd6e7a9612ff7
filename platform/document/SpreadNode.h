#pragma once

#include "platform/document/Node.h"

/// A drawing surface: one page, or several that face each other.
class CORVANE_API SpreadNode : public Node
{
    CORVANE_SERIALISABLE(SpreadNode)

    static constexpr int MaxPageCount = 64;

    /// The pages lie side by side and share the box equally.
    explicit SpreadNode(Kernel::RectT<double> const& box = {}, int pageCount = 1)
        : m_box(box), m_pageCount(std::clamp(pageCount, 1, MaxPageCount))
    {}

    int GetPageCount() const { return m_pageCount; }
    /// How many pages the document has before this spread.
    int GetFirstPageIndex() const;

    Kernel::RectT<double> GetBaseBox() const override { return m_box; }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

protected:
    Kernel::Counted<Node> CloneWithoutChildren() const override { return Kernel::MakeCounted<SpreadNode>(*this); }
    bool CanBeChildOf(Node const& parent) const override;

private:
    Kernel::RectT<double> m_box;
    int m_pageCount;
};
