/*
 * Keeps an artboard's box, enabled flag and properties in step with the document's registry and
 * the spread's index of artboards. A change of the flag is followed by a new registration. A
 * change of the box drops the remembered boxes and, through PlacementChanged, has the spread file
 * the artboard anew. The setters make their changes through Rollback, whereas Load writes the
 * fields directly.
 */
#include "platform/document/ArtboardNode.h"

#include "platform/document/SpreadNode.h"
#include "platform/kernel/Properties.h"

#include <cstring>

CORVANE_REGISTER(ArtboardNode, "@Abd"_tag);

// The copy shares the properties object until CloneWithoutChildren gives it one of its own. The
// registry links and the spread's waiting mark are not copied, so they start afresh.
ArtboardNode::ArtboardNode(ArtboardNode const& other)
    : Kernel::Countable(), CurvesNode(other), ArtboardInterface(other), m_box(other.m_box), m_enabled(other.m_enabled),
      m_properties(other.m_properties)
{
    UpdateRegistration(RegisteredKind::EnabledArtboards);
}

void ArtboardNode::SetArtboardEnabled(bool enabled)
{
    Kernel::Rollback::Assign(this, m_enabled, enabled);
    UpdateRegistration(RegisteredKind::EnabledArtboards);
}

bool ArtboardNode::BelongsTo(RegisteredKind kind) const
{
    return kind == RegisteredKind::EnabledArtboards ? m_enabled : CurvesNode::BelongsTo(kind);
}

bool ArtboardNode::SetBaseBox(Kernel::RectT<double> const& box)
{
    if (!Kernel::IsFinite(box) || !StaysFinite(GetTransform().ApplyToBox(box), GetParent())) {
        // Huge but finite numbers from a stored command get this far, as they do to a transform.
        Kernel::Rollback::Refuse("An artboard is not resized: its box would not be finite\n");
        return false;
    }
    // An Undo that puts a moved artboard back sets the box that it kept: nothing to note, forget or refile again. To
    // the bit, so that a zero keeps its sign.
    if (std::memcmp(&box, &m_box, sizeof box) == 0)
        return true;
    // The assignment comes first, so that GetBaseBox already gives the new box when the spread
    // refiles the artboard.
    Kernel::Rollback::Assign(this, m_box, box);
    ForgetBoxes();
    PlacementChanged();
    return true;
}

void ArtboardNode::PlacementChanged()
{
    Node::PlacementChanged();
    if (auto* const spread = CachedInterfaceCast<SpreadNode>(GetParent()))
        spread->RefileArtboard(*this, m_waitingIn);
}

Kernel::Counted<Geometry::PolyCurveDbl const> ArtboardNode::GetPresentationCurves() const
{
    return Kernel::MakeCounted<Geometry::PolyCurveDbl>(m_box);
}

Kernel::Counted<Node> ArtboardNode::CloneWithoutChildren() const
{
    auto const copy = Kernel::MakeCounted<ArtboardNode>(*this);
    copy->m_properties = m_properties->Clone();
    return copy;
}

bool ArtboardNode::CanBeChildOf(Node const& parent) const
{
    return CachedInterfaceCast<SpreadNode>(&parent);
}

void ArtboardNode::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Box "_tag, m_box);
    out.SaveType("Enab"_tag, m_enabled);
    SaveObjectProperty(out, "Prop"_tag, m_properties);
    CurvesNode::Save(out);
}

bool ArtboardNode::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    in.LoadType("Box "_tag, m_box);
    in.LoadType("Enab"_tag, m_enabled);
    // The constructor registered the artboard as enabled, so a stored false has to be followed by
    // a new registration.
    UpdateRegistration(RegisteredKind::EnabledArtboards);
    LoadObjectProperty(in, "Prop"_tag, m_properties);
    // GetArtboardProperties dereferences the properties, so a null one fails the load.
    return m_properties && !in.IsExisting(m_properties) && CurvesNode::Load(in, store, version);
}
