/*
 * Draws random targets out of a document. The candidates are gathered by walking the child lists
 * of every spread; unless the present selection is kept, one is drawn from them, of nodes or of
 * text, and redrawn until the caller's condition holds. Only the accepted selection reaches the
 * controller, together with its spread.
 */
#include "tests/support/CommandCatalogueChooser.h"

#include "platform/document/selection/TextSelection.h"

namespace Testing {
namespace {

using Kernel::Counted;

constexpr int MaxSelectionAttempts = 200;

void CollectDescendants(Node const& parent, Chooser::Nodes& nodes)
{
    // A node comes before its descendants, and the parent itself is left out, so the spreads are
    // not among the candidates.
    for (auto const list : AllChildLists) {
        for (auto const& child : parent.GetChildren(list)) {
            nodes.push_back(child);
            CollectDescendants(*child, nodes);
        }
    }
}

} // namespace

Counted<Renderer::FillDescriptor const> Chooser::Fill()
{
    if (OneIn(4))
        return nullptr;
    return Kernel::MakeCounted<Renderer::FillDescriptor>(Renderer::Colour{OneOf<float>({0, 0.3F, 1}), 0.5F, 0});
}

Counted<Selection const> Chooser::SelectText(Suits const& suits)
{
    auto const candidates = FindNodes<TextNode>();
    return SelectUntilSuited(candidates, suits, [&] { return DrawText(candidates); });
}

Chooser::Nodes Chooser::FindAllNodes() const
{
    Nodes nodes;
    for (auto const& spread : GetDocument().GetSpreads())
        CollectDescendants(*spread, nodes);
    return nodes;
}

Counted<Selection const> Chooser::DrawNodes(Nodes const& candidates)
{
    // The candidate stays first, since SelectUntilSuited judges the present selection by its first
    // node.
    Nodes chosen{OneOf(candidates)};
    Nodes neighbours;
    CollectDescendants(*chosen.front()->GetSpread(), neighbours);
    for (int more = Between(0, 3); more > 0; --more) {
        if (auto const node = OneOf(neighbours); std::ranges::count(chosen, node) == 0)
            chosen.push_back(node);
    }
    // A selection may name a node more than once, and commands must act on it once.
    if (OneIn(6))
        chosen.push_back(OneOf(chosen));
    return Selection::CreateWithNodes(chosen);
}

Counted<Selection const> Chooser::DrawText(Nodes const& candidates)
{
    if (OneIn(4))
        return DrawNodes(candidates);
    auto const node = CachedInterfaceCast<TextNode>(OneOf(candidates));
    int const length = static_cast<int>(node->GetStory().GetLength());
    std::vector<Story::SelectionRange> ranges(OneIn(4) ? 2 : 1);
    for (auto& range : ranges) {
        int const begin = Between(0, length);
        // Both ends lie within the story: with length 10 and begin 7, the end is 7 for a caret,
        // else 7 to 10. Two ranges may overlap.
        range = {static_cast<std::size_t>(begin), static_cast<std::size_t>(OneIn(4) ? begin : Between(begin, length))};
    }
    // Without the leading colons the name would find the member of Chooser.
    return ::SelectText(node, std::move(ranges));
}

Counted<Selection const> Chooser::SelectUntilSuited(Nodes const& candidates, Suits const& suits,
                                                    std::function<Counted<Selection const>()> const& draw)
{
    auto selection = m_controller.GetSelection();
    if (std::ranges::count(candidates, selection->GetFirstNode()) == 0 || !selection->AllSameSpread() || Flag())
        selection = draw();
    for (int attempt = 0; suits && !suits(selection); ++attempt) {
        // Reached once the first selection and 200 redraws have all failed.
        if (attempt == MaxSelectionAttempts)
            throw NothingToChoose();
        selection = draw();
    }
    // A throw above leaves the controller as it was.
    m_controller.SetCurrentSpread(selection->GetFirstNode()->GetSpread());
    m_controller.SetSelection(selection);
    return selection;
}

} // namespace Testing
