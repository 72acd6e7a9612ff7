#pragma once

#include "platform/document/CurvesNode.h"
#include "platform/document/artboards/ArtboardProperties.h"
#include "platform/kernel/Rollback.h"

/// A drawing surface within a spread.
class CORVANE_API ArtboardInterface : public virtual Kernel::Countable
{
public:
    /// A disabled artboard is an ordinary shape, but keeps its properties.
    virtual bool IsArtboardEnabled() const = 0;
    virtual ArtboardProperties& GetArtboardProperties() = 0;
    virtual Node& GetNode() = 0;
};

/// A rectangular artboard, whose children are its contents. It lies directly on a spread.
class CORVANE_API ArtboardNode : public CurvesNode, public ArtboardInterface
{
    CORVANE_SERIALISABLE(ArtboardNode)

    explicit ArtboardNode(Kernel::RectT<double> const& box = {}) : m_box(box)
    {
        UpdateRegistration(RegisteredKind::EnabledArtboards);
    }
    ArtboardNode(ArtboardNode const& other);

    bool IsArtboard() const override { return m_enabled; }
    bool IsArtboardEnabled() const override { return m_enabled; }
    void SetArtboardEnabled(bool enabled);
    bool BelongsTo(RegisteredKind kind) const override;
    ArtboardProperties& GetArtboardProperties() override { return *m_properties; }
    Node& GetNode() override { return *this; }

    Kernel::RectT<double> GetBaseBox() const override { return m_box; }
    /// False, and the step refused, when the box would not be finite in the artboard's holders.
    bool SetBaseBox(Kernel::RectT<double> const& box);
    Kernel::Counted<Geometry::PolyCurveDbl const> GetPresentationCurves() const override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

protected:
    Kernel::Counted<Node> CloneWithoutChildren() const override;
    bool CanBeChildOf(Node const& parent) const override;
    void PlacementChanged() override;

private:
    friend class NodeRegistry;
    /// Its place in the registry of its document among the enabled artboards.
    NodeRegistry::Links m_artboardLinks;

    Kernel::RectT<double> m_box;
    /// Its spread's mark while the index of the spread's artboards waits to file it anew; beside the box, which a move
    /// reads.
    std::uint64_t m_waitingIn = 0;
    bool m_enabled = true;
    Kernel::Counted<ArtboardProperties> m_properties = Kernel::MakeCounted<ArtboardProperties>();
};
