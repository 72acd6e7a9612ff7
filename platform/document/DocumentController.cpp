/*
 * Holds the editing state of one open document and works on the document node for the rest. The
 * current spread and the selection are the controller's own and change through the rollback, while
 * the raster state and the symbols belong to the document. Spreads and symbols that do not fit are
 * ignored, and an empty selection handle is replaced with a default.
 */
#include "platform/document/DocumentController.h"

#include "platform/document/NodeProperties.h"
#include "platform/document/RasterNode.h"

DocumentController::DocumentController(Kernel::Counted<DocumentNode> document) : m_document(std::move(document)) {}

Kernel::Counted<DocumentController> DocumentController::Create(Kernel::RectT<double> const& spreadBox)
{
    auto const document = Kernel::MakeCounted<DocumentNode>();
    document->AddChildBack(NodeChildListType::Main, Kernel::MakeCounted<SpreadNode>(spreadBox));
    auto controller = Kernel::MakeCounted<DocumentController>(document);
    if (auto const& guides = controller->GetDocumentDefaults()->GetGuidesFillDescriptor())
        document->SetGuidesFill(guides);
    return controller;
}

Kernel::Counted<SpreadNode> DocumentController::GetCurrentSpread() const
{
    // The remembered spread may have left the document since it was set, so its parent is checked
    // on each call. The member is not cleared, so a spread that is put back becomes the current
    // one again.
    if (m_currentSpread && m_currentSpread->GetParent() == m_document)
        return m_currentSpread;
    return CachedInterfaceCast<SpreadNode>(m_document->GetFirstChild());
}

void DocumentController::SetCurrentSpread(Kernel::Counted<SpreadNode> const& spread)
{
    // A null spread is ignored as well, so this cannot clear the current one.
    if (spread && spread->GetParent() == m_document) {
        Kernel::Rollback::Assign(this, m_currentSpread, spread);
    }
}

void DocumentController::SetSelection(Kernel::Counted<Selection const> selection)
{
    // GetSelection hands out the member as it is, so a null handle has to become an empty
    // selection here.
    Kernel::Rollback::Assign(this, m_selection,
                             selection ? std::move(selection)
                                       : Kernel::Counted<Selection const>(Kernel::MakeCounted<Selection>()));
}

Kernel::Counted<SelectionRasterNode const> DocumentController::GetRasterSelection() const
{
    return m_document->GetRasterState().selection;
}

void DocumentController::SetRasterSelection(Kernel::Counted<SelectionRasterNode const> selection)
{
    // A null handle is replaced with the selection that a new RasterState starts with.
    m_document->GetRasterState().selection = selection ? std::move(selection) : RasterState().selection;
}

int DocumentController::MergeChannelMask(Kernel::NonCounted<MutableRasterInterface const> layer) const
{
    // Drops the channels that the layer's format lacks: a mask of 15 with a full set of 3 gives 3.
    return m_document->GetRasterState().channelMask & layer->GetBitmap()->GetFormatInfo().FullChannelSet();
}

bool DocumentController::HasArtboards() const
{
    // The first enabled artboard among the spreads' main children, from the registry: one in another list of a spread
    // counts for nothing, as it never has.
    auto const onSpread = [this](Node const& artboard) {
        // Only a direct child of a spread passes. For an artboard inside a group, the parent is
        // the group, whose own parent is not the document.
        Node const* const spread = artboard.GetParent();
        return artboard.GetChildListType() == NodeChildListType::Main && spread &&
               spread->GetChildListType() == NodeChildListType::Main && spread->GetParent() == m_document;
    };
    // The count is tested first, which spares a document without enabled artboards the search.
    return m_document->CountRegistered(RegisteredKind::EnabledArtboards) != 0 &&
           m_document->GetNodeRegistry().FindFirst(RegisteredKind::EnabledArtboards, onSpread);
}

Kernel::Counted<Node> DocumentController::GetSymbolAtIndex(int index) const
{
    return index >= 0 && index < GetSymbolCount() ? m_document->GetSymbols()[index] : nullptr;
}

void DocumentController::RemoveSymbolAtIndex(int index)
{
    // The lookup doubles as the range check, so a negative index never reaches the cast, which
    // would turn it into a huge position.
    if (GetSymbolAtIndex(index))
        m_document->RemoveSymbol(static_cast<std::size_t>(index));
}

void DocumentController::InsertSymbolAtIndex(Kernel::Counted<Node> const& symbol, int index)
{
    auto const& symbols = std::as_const(*m_document).GetSymbols();
    // A symbol stands outside the tree, and no part of it is a symbol too.
    bool const apart = symbol && !symbol->GetParent() && IsNodeOfKind(*symbol, NodeKind::Content) &&
                       std::ranges::none_of(symbols, [&](Kernel::Counted<Node> const& other) {
                           // Asked both ways, since the new symbol may neither lie within a listed
                           // one nor contain one.
                           return symbol->IsWithin(*other) || other->IsWithin(*symbol);
                       });
    // An index equal to the count is allowed and appends: with 3 symbols, 0 to 3 are accepted.
    if (apart && index >= 0 && index <= GetSymbolCount())
        m_document->InsertSymbol(static_cast<std::size_t>(index), symbol);
}
