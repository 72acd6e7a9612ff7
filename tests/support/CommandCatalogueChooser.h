#pragma once

#include "platform/document/TextNode.h"
#include "tests/support/CommandCatalogue.h"

#include <cstdint>

namespace Testing {

/// Draws values, and targets from a document. Values come from small sets, so that commands often meet each other's.
class Chooser
{
public:
    /// Thrown when the document has nothing of the kind asked for.
    struct NothingToChoose
    {};

    using Nodes = std::vector<Kernel::Counted<Node>>;
    using Suits = std::function<bool(Kernel::Counted<Selection const> const&)>;

    Chooser(DocumentController& controller, Random& random) : m_controller(controller), m_random(random) {}

    DocumentController& GetController() const { return m_controller; }
    DocumentNode& GetDocument() const { return *m_controller.GetDocument(); }

    /// Both ends are included. A range that ends before it begins, as the members of an empty group give, has nothing
    /// to choose.
    int Between(int first, int last)
    {
        if (last < first)
            throw NothingToChoose();
        auto const count = static_cast<std::uint64_t>(std::int64_t{last} - first) + 1;
        return static_cast<int>(first + static_cast<std::int64_t>(m_random() % count));
    }
    bool OneIn(int count) { return Between(1, count) == 1; }
    bool Flag() { return OneIn(2); }
    /// From 0.1 to 30, and mostly not exact in binary.
    double Length() { return Between(1, 300) / 10.0; }
    /// Among them are the names and identifiers that the mixed document uses.
    Kernel::String Name() { return OneOf<char const*>({"a", "b", "c", "A", ""}); }
    Kernel::Counted<Renderer::FillDescriptor const> Fill();

    /// For an enumeration that counts from 0.
    template <class E>
    E UpTo(E last)
    {
        return static_cast<E>(Between(0, static_cast<int>(last)));
    }

    template <class T>
    T OneOf(std::vector<T> const& candidates)
    {
        if (candidates.empty())
            throw NothingToChoose();
        return candidates[m_random() % candidates.size()];
    }

    /// One to three, which may repeat.
    template <class T>
    std::vector<T> SomeOf(std::vector<T> const& candidates)
    {
        std::vector<T> some(Between(1, 3));
        for (auto& each : some)
            each = OneOf(candidates);
        return some;
    }

    /// Everything on the spreads that is an I, in document order.
    template <class I = Node>
    Nodes FindNodes() const
    {
        auto nodes = FindAllNodes();
        std::erase_if(nodes, [](auto const& node) { return !CachedInterfaceCast<I>(node); });
        return nodes;
    }

    /// Selects an I and perhaps other nodes of its spread, and turns to that spread.
    template <class I = Node>
    Kernel::Counted<Selection const> Select(Suits const& suits = {})
    {
        auto const candidates = FindNodes<I>();
        return SelectUntilSuited(candidates, suits, [&] { return DrawNodes(candidates); });
    }

    /// Selects a caret, one or two ranges, or all the text of a story.
    Kernel::Counted<Selection const> SelectText(Suits const& suits = {});

private:
    Nodes FindAllNodes() const;
    Kernel::Counted<Selection const> DrawNodes(Nodes const& candidates);
    Kernel::Counted<Selection const> DrawText(Nodes const& candidates);
    /// Often keeps the present selection if it starts with a candidate, since only then can commands merge.
    Kernel::Counted<Selection const> SelectUntilSuited(Nodes const& candidates, Suits const& suits,
                                                       std::function<Kernel::Counted<Selection const>()> const& draw);

    DocumentController& m_controller;
    Random& m_random;
};

} // namespace Testing
