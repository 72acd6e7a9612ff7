#pragma once

#include "platform/document/Node.h"
#include "platform/document/artboards/ArtboardIndex.h"
#include "platform/document/artboards/SlicePage.h"
#include "platform/kernel/Rollback.h"

#include <cstdint>
#include <vector>

class ArtboardInterface;

/// A drawing surface: one page, or several that face each other.
class CORVANE_API SpreadNode : public Node
{
    CORVANE_SERIALISABLE(SpreadNode)

    static constexpr int MaxPageCount = 64;

    /// The pages lie side by side and share the box equally. A box of more pixels than a flattened spread can have
    /// (Raster::DynamicBase::MaxImagePixels) throws Kernel::Exception.
    explicit SpreadNode(Kernel::RectT<double> const& box = {}, int pageCount = 1) { SetPages(box, pageCount); }
    /// The copy holds a copy of the slice page.
    SpreadNode(SpreadNode const& other);
    ~SpreadNode() override;
    void SetPages(Kernel::RectT<double> const& box, int pageCount);

    /// Nothing when the box is within the pixel limit, else what is too large.
    static std::optional<Kernel::String> DescribeOversize(Kernel::RectT<double> const& box);

    int GetPageCount() const { return m_pageCount; }
    /// How many pages the document has before this spread.
    int GetFirstPageIndex() const;
    /// These count from the spread's first page. A box belongs to the page nearest to its centre.
    Kernel::RectT<double> GetPageBox(int index) const;
    int GetPageIndexOfBox(Kernel::RectT<double> const& box) const;

    /// Enabled or not, from back to front.
    std::vector<Kernel::Counted<ArtboardInterface>> GetArtboards() const;
    /// The boxes in spread space of the same artboards, keyed by their nodes, kept as they move.
    ArtboardIndex const& GetArtboardIndex() const;
    /// The index as it stands, if it is kept for where the spread stands: for a check against the artboards.
    ArtboardIndex const* GetKeptArtboardIndex() const;
    /// Tells the index that the box of this child has just changed. The index files it anew when it is next asked
    /// for, once for all the moves since: an Undo or Redo of a push moves many, and asks nothing of the index.
    /// `waitingIn` is the child's own mark of the moves that it waits among, so that a move needs no look-up.
    void RefileArtboard(Node const& artboard, std::uint64_t& waitingIn);

    /// May be null.
    Kernel::Counted<SlicePage> const& GetSlicePage() const { return m_slicePage; }
    /// Changes nothing and returns false, the step refused, when another spread holds the page: the page tells its
    /// one holder when its export set-up mark changes.
    bool SetSlicePage(Kernel::Counted<SlicePage> page);

    bool BelongsTo(RegisteredKind kind) const override;

    Kernel::RectT<double> GetBaseBox() const override { return m_box; }
    bool HasOwnBaseBox() const override { return true; }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

protected:
    Kernel::Counted<Node> CloneWithoutChildren() const override;
    bool CanBeChildOf(Node const& parent) const override;
    void ChildrenChanged() noexcept override { m_artboards.built = false; }

private:
    /// Made when it is first asked for and again after a list of children changes; a copy of the spread starts
    /// without one.
    struct ArtboardCache
    {
        ArtboardIndex index;
        Geometry::Transform placement; ///< The spread's own, under which the boxes were taken.
        bool built = false;
        /// The children whose boxes changed since the index was last asked for, each once. Only read while the
        /// index is built: a change of the list of children, which may let one go, unbuilds it.
        std::vector<Node const*> moved;
        /// Marks the children in `moved`; new, of every spread's, each time the list is emptied.
        std::uint64_t movedRound = StartRound();

        static std::uint64_t StartRound();
        void ClearMoved()
        {
            moved.clear();
            movedRound = StartRound();
        }

        ArtboardCache() = default;
        ArtboardCache(ArtboardCache const& /*other*/) {}
        ArtboardCache& operator=(ArtboardCache const&) = delete;
    };

    /// A step taken back puts boxes back without their setters, so the index is made again after it.
    void NoteIndexChange() const;
    /// Files the moved children anew; whether the index is built and kept.
    bool RefileMoved() const;

    friend class NodeRegistry;
    /// Its place in the registry of its document among the spreads whose slice page is not set up for export.
    NodeRegistry::Links m_setUpLinks;

    Kernel::RectT<double> m_box;
    int m_pageCount = 1;
    Kernel::Counted<SlicePage> m_slicePage;
    mutable ArtboardCache m_artboards;
};
