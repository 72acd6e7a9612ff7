#pragma once

#include "platform/document/SpreadNode.h"

#include <algorithm>
#include <cstddef>

/// An area of one spread, in spread space.
struct CORVANE_API SpreadRect
{
    /// Null for whichever spread is current.
    Kernel::Counted<SpreadNode> spread;
    Kernel::RectT<double> rect;

    static Kernel::ClassUID GetClassUID() { return "SpRc"_tag; }
    void Save(Kernel::OutSerialiser& out) const;
    bool Load(Kernel::InSerialiser const& in);
};

/// The areas that a command needs redrawn. Saved with SaveClassProperty.
class CORVANE_API SpreadRects
{
public:
    SpreadRects() = default;
    /// An area of the current spread.
    explicit SpreadRects(Kernel::RectT<double> const& rect) : m_rects{{nullptr, rect}} {}

    /// Adds an area of the spread that the node lies on.
    void Add(Node const& node, Kernel::RectT<double> const& rect) { m_rects.push_back({node.GetSpread(), rect}); }
    void AddVisibleBox(Node const& node) { Add(node, node.GetSpreadVisibleBox()); }
    /// Its visible box or a bound of it, which costs no walk of a moved group: for an area that only needs redrawing.
    void AddRedrawBox(Node const& node) { Add(node, node.GetSpreadRedrawBox()); }
    /// Room for that many more at once, the list growing as it would by adding them one by one: a command that adds
    /// an area before and after each change then asks for memory once.
    void MakeRoom(std::size_t count)
    {
        if (auto const size = m_rects.size() + count; m_rects.capacity() < size)
            m_rects.reserve(std::max(size, 2 * m_rects.capacity()));
    }
    void Append(SpreadRects const& other) { m_rects.insert(m_rects.end(), other.begin(), other.end()); }
    void clear() { m_rects.clear(); }

    std::vector<SpreadRect>::const_iterator begin() const { return m_rects.begin(); }
    std::vector<SpreadRect>::const_iterator end() const { return m_rects.end(); }
    std::size_t size() const { return m_rects.size(); }
    bool empty() const { return m_rects.empty(); }

    static Kernel::ClassUID GetClassUID() { return "SpRs"_tag; }
    void Save(Kernel::OutSerialiser& out) const;
    bool Load(Kernel::InSerialiser const& in);
    /// Reads the older form: one rectangle, without its spread.
    bool LoadLegacy(Kernel::InSerialiser const& in, Kernel::IDTag tag);

private:
    std::vector<SpreadRect> m_rects;
};
